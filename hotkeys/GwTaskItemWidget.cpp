#include "hotkeys/GwTaskItemWidget.h"

#include "ui_GwTaskItemWidget.h"

#include "Framework/YkResourceMgr.h"
#include "hotkeys/TaskWidgetItem.h"
#include "recording/core/TaskRowText.h"

#include <QEvent>
#include <QFontMetrics>

namespace {
// The text cut at the right with an ellipsis so that it is no wider than
// nWidth (the font's own eliding may come out a pixel wider).
QString elided(const QFontMetrics &metrics, const QString &strText, int nWidth)
{
    QString strElided = metrics.elidedText(strText, Qt::ElideRight, nWidth);
    for (int nTry = nWidth - 1; nTry > 0 && metrics.horizontalAdvance(strElided) > nWidth; --nTry)
        strElided = metrics.elidedText(strText, Qt::ElideRight, nTry);
    return strElided;
}
} // namespace

GwTaskItemWidget::GwTaskItemWidget(QWidget *parent)
    : QWidget(parent)
    , m_pUi(new Ui::GwTaskItemWidget)
{
    m_pUi->setupUi(this);
    connect(m_pUi->frmSwichButton, &GwSwitchButton::clicked, this,
        [this](bool bChecked) { emit checked(bChecked, m_pItem); });
    connect(m_pUi->btnEdit, &QToolButton::clicked, this, [this] { emit edited(m_pItem); });
    // The list sizes the row only after it is filled: the name is elided
    // again to the width it is given.
    m_pUi->lblTaskName->installEventFilter(this);
    // The name is elided to the room inside the padding: a framed label's
    // own indent (half an "x") would push its end out of sight.
    m_pUi->lblTaskName->setIndent(0);
}

GwTaskItemWidget::~GwTaskItemWidget()
{
    delete m_pUi;
}

void GwTaskItemWidget::setTaskInfo(TaskWidgetItem *pTask)
{
    if (!pTask)
        return;
    m_pItem = pTask;
    m_strName = pTask->getName();
    showName();

    const TaskRowText text = TaskRowText::of(
        pTask->getStartTime(), pTask->getType(), pTask->getTaskInfo()->dayMask, pTask->segmentSetting());
    m_pUi->lblStartTime->setText(text.start);
    m_pUi->labRepeat->setVisible(text.repeats);
    if (text.repeatDays)
        m_pUi->labRepeat->setToolTip(*text.repeatDays);
    if (text.segment)
        m_pUi->lblSegment->setText(*text.segment);
    if (text.stop)
        m_pUi->lblStop->setText(*text.stop);
}

void GwTaskItemWidget::showName()
{
    // The zoomed width can exceed the label on a zoomed display; the name
    // never runs past the label's own room.
    const int nWidth = qMin(int(YkResourceMgr::getZoomDPI() * m_pUi->lblTaskName->width() - 11.0),
        m_pUi->lblTaskName->contentsRect().width());
    m_pUi->lblTaskName->setText(elided(m_pUi->lblTaskName->fontMetrics(), m_strName, nWidth));
    m_pUi->lblTaskName->setToolTip(m_strName);
}

bool GwTaskItemWidget::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    if (pWatched == m_pUi->lblTaskName && pEvent->type() == QEvent::Resize && m_pItem)
        showName();
    return QWidget::eventFilter(pWatched, pEvent);
}

QList<QWidget *> GwTaskItemWidget::columns() const
{
    return {m_pUi->lblTaskName, m_pUi->frmStartTime, m_pUi->lblSegment, m_pUi->lblStop, m_pUi->frmSwichBg,
        m_pUi->frmBtnEditBg};
}

void GwTaskItemWidget::setChecked(bool bChecked)
{
    m_pUi->frmSwichButton->setChecked(bChecked);
    emit checked(bChecked, m_pItem);
}

void GwTaskItemWidget::toggleSwitch()
{
    m_pUi->frmSwichButton->setChecked(!m_pUi->frmSwichButton->isChecked());
}

void GwTaskItemWidget::setSwitch(bool bOn)
{
    m_pUi->frmSwichButton->setChecked(bOn);
}

bool GwTaskItemWidget::isSwitchedOn() const
{
    return m_pUi->frmSwichButton->isChecked();
}
