/*
 * Builds one row of the sound list and tells two kinds of press apart. A press on the row's frames
 * is caught by the event filter and reported through sigListItemClicked, which leaves the choice
 * to the list, while a click on the play button runs onPlay and only previews the sound. The full
 * name is kept in m_strName, because the label may show a shortened form of it.
 */
#include "watermark/MouseEffectListItem.h"

#include "os/SoundPlayer.h"
#include "Utility/Log.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

MouseEffectListItem::MouseEffectListItem(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("MouseEffectListItem");
    resize(210, 26);
    auto *outer = new QHBoxLayout(this);
    outer->setObjectName("horizontalLayout_2");
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_pFrmBg = new QFrame(this);
    m_pFrmBg->setObjectName("frmBg");
    outer->addWidget(m_pFrmBg);
    auto *bgLayout = new QHBoxLayout(m_pFrmBg);
    bgLayout->setObjectName("horizontalLayout_3");
    bgLayout->setSpacing(0);
    bgLayout->setContentsMargins(0, 0, 0, 0);
    m_pFrmBtn = new QFrame(m_pFrmBg);
    m_pFrmBtn->setObjectName("frmBtn");
    m_pFrmBtn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    bgLayout->addWidget(m_pFrmBtn);
    auto *row = new QHBoxLayout(m_pFrmBtn);
    row->setObjectName("horizontalLayout");
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    m_pLabNoChecked = new QLabel(m_pFrmBtn);
    m_pLabNoChecked->setObjectName("labNoChecked");
    row->addWidget(m_pLabNoChecked);
    m_pLabChecked = new QLabel(m_pFrmBtn);
    m_pLabChecked->setObjectName("labChecked");
    row->addWidget(m_pLabChecked);
    m_pLabName = new QLabel(m_pFrmBtn);
    m_pLabName->setObjectName("labWMName");
    // Ignored keeps a long name from widening the row: the label takes the width the layout
    // leaves, and the filter below shortens the text to fit.
    m_pLabName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_pLabName->installEventFilter(this);
    row->addWidget(m_pLabName, 1);
    m_pBtnPlay = new QToolButton(m_pFrmBtn);
    m_pBtnPlay->setObjectName("btnPlay");
    m_pBtnPlay->setCheckable(true);
    m_pBtnPlay->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_pBtnPlay);
    m_pBtnPlaying = new QToolButton(m_pFrmBtn);
    m_pBtnPlaying->setObjectName("btnPlaying");
    m_pBtnPlaying->setCheckable(true);
    m_pBtnPlaying->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_pBtnPlaying);
    m_pBtnPlaying->hide();
    connect(m_pBtnPlay, &QToolButton::clicked, this, &MouseEffectListItem::onPlay);
    m_pFrmBtn->installEventFilter(this);
    m_pFrmBg->installEventFilter(this);
}

void MouseEffectListItem::setItemInfo(const QString &strName, bool bChecked, const QString &strPath)
{
    m_strName = strName;
    // Before the first layout the label's width is provisional, so this text may be cut wrongly
    // until the resize event shortens it again from m_strName.
    setElidedName(strName);
    m_strPath = strPath;
    m_pLabChecked->setVisible(bChecked);
    m_pLabNoChecked->setVisible(!bChecked);
    m_pBtnPlay->setVisible(!strPath.isEmpty());
}

void MouseEffectListItem::setChecked(bool bChecked)
{
    m_pLabName->setProperty("IsChecked", bChecked);
    // A style sheet does not re-evaluate a property selector when a dynamic property changes, so
    // the label is unpolished and polished to pick up IsChecked.
    m_pLabName->style()->unpolish(m_pLabName);
    m_pLabName->style()->polish(m_pLabName);
    m_pBtnPlay->setChecked(bChecked);
    m_pBtnPlaying->setChecked(bChecked);
}

bool MouseEffectListItem::isChecked() const
{
    // A row on which setChecked was never called has no such property, and the invalid variant
    // reads as false.
    return m_pLabName->property("IsChecked").toBool();
}

void MouseEffectListItem::setElidedName(const QString &strText)
{
    const QFontMetrics metrics(m_pLabName->font());
    const int width = m_pLabName->width();
    if (metrics.horizontalAdvance(strText) <= width) {
        m_pLabName->setText(strText);
        m_pLabName->setToolTip(QString());
    } else {
        // With a label 100 pixels wide, a 140-pixel name is cut with an ellipsis and moves whole
        // into the tool tip; a 90-pixel one is shown as is, with the tip cleared.
        m_pLabName->setText(metrics.elidedText(strText, Qt::ElideRight, width));
        m_pLabName->setToolTip(strText);
    }
}


void MouseEffectListItem::onPlay()
{
    m_pBtnPlaying->show();
    m_pBtnPlay->hide();
    // The click has just toggled the checkable play button, so both faces are set back from the
    // check mark. isVisibleTo ignores whether the pop-up itself is on screen.
    const bool bChecked = m_pLabChecked->isVisibleTo(this);
    m_pBtnPlay->setChecked(bChecked);
    m_pBtnPlaying->setChecked(bChecked);
    SoundPlayer::instance()->play(m_strPath);
    // With the row as context, the timer is dropped if the row is destroyed first, as can happen
    // when the list is refilled.
    QTimer::singleShot(kPlayingMs, this, [this]() {
        m_pBtnPlaying->hide();
        m_pBtnPlay->show();
    });
}

bool MouseEffectListItem::eventFilter(QObject *watched, QEvent *event)
{
    // The label's width comes from the layout once the row is laid out.
    if (watched == m_pLabName && event->type() == QEvent::Resize)
        setElidedName(m_strName);
    // A press on frmBtn that it leaves reaches frmBg too: counted once.
    const bool bOnBg = watched == m_pFrmBg && event->type() == QEvent::MouseButtonPress
        && !m_pFrmBtn->geometry().contains(static_cast<QMouseEvent *>(event)->pos());
    // Presses on the name label arrive here through its parent frmBtn, while the play button keeps
    // its own.
    if ((watched == m_pFrmBtn && event->type() == QEvent::MouseButtonPress) || bOnBg) {
        Log("MouseEffectListItem", 1, "setListItemClicked");
        m_pBtnPlay->setChecked(true);
        m_pBtnPlaying->setChecked(true);
        emit sigListItemClicked(this);
    }
    return QWidget::eventFilter(watched, event);
}
