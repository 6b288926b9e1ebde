#include "recording/ui/DlgRecFloat.h"

#include "ui_DlgRecFloat.h"

#include "devices/DeviceManager.h"
#include "recording/core/PanelPlacement.h"
#include "recording/ui/RecordControl.h"
#include "recording/core/RecordRules.h"
#include "settings/ParameterInfo.h"
#include "uikit/ShownPlace.h"
#include "uikit/WindowDragger.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QStyle>
#include <QTimer>

namespace {
// How long the mouse rests on the panel before it shows its buttons.
constexpr int kExpandDelayMs = 500;
} // namespace

DlgRecFloat::DlgRecFloat(QWidget *parent)
    : YkDialogBase(parent)
    , m_pUi(new Ui::DlgRecFloat)
{
    m_pUi->setupUi(this);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    setWindowOpacity(ParameterInfo::instance()->getRecBarTrans() / 100.0);
    connect(m_pUi->btnResume, &QToolButton::clicked, this, &DlgRecFloat::sgRecResume);
    connect(m_pUi->btnPause, &QToolButton::clicked, this, &DlgRecFloat::sgRecPause);
    connect(m_pUi->btnStop, &QToolButton::clicked, this, &DlgRecFloat::sgRecStop);
    connect(m_pUi->btnEdit, &QToolButton::clicked, this, &DlgRecFloat::sgShowRecBar);
    connect(m_pUi->btnEdit, &QToolButton::clicked, this, &DlgRecFloat::onEditClicked);
    m_pUi->btnResume->hide();
    RecordControl *pControl = RecordControl::instance();
    if (pControl->isStarted()) {
        const bool bRunning = pControl->isRecording();
        m_pUi->btnResume->setVisible(!bRunning);
        m_pUi->btnPause->setVisible(bRunning);
    }
    installEventFilter(this);
    // Dragged by its time (it has no title bar), and kept on the display in
    // use as the full bar is.
    new WindowDragger(this, [](const QRect &rcWanted) {
        return PanelPlacement::clampedToDisplay(DeviceManager::instance()->getCurDisplayRect(), rcWanted);
    });
    // The panel is all content: no title bar above the time.
    postCreateDerivedDialog(false);
}

DlgRecFloat::~DlgRecFloat()
{
    delete m_pUi;
}

void DlgRecFloat::onPauseClicked()
{
    m_pUi->btnPause->hide();
    m_pUi->btnResume->show();
}

void DlgRecFloat::onResumeClicked()
{
    m_pUi->btnResume->hide();
    m_pUi->btnPause->show();
}

void DlgRecFloat::onEditClicked()
{
    m_bKeepExpanded = true;
}

void DlgRecFloat::clickFullPanel()
{
    emit m_pUi->btnEdit->clicked(false);
}

void DlgRecFloat::updateTime()
{
    m_pUi->labTime->setText(RecordRules::minuteText(RecordControl::instance()->getRecordSeconds()));
}

bool DlgRecFloat::isExpanded() const
{
    return !m_pUi->frmCtrlRec->isHidden();
}

void DlgRecFloat::setExpanded(bool bExpanded)
{
    if (bExpanded == isExpanded())
        return;
    // The panel grows and shrinks where it was put: Qt may have learnt a
    // stale place for it while the window manager took the window in, and
    // a resize alone would send the window there.
    const QPoint ptShown = m_bPlaced ? m_ptPlaced : pos();
    m_pUi->frmCtrlRec->setVisible(bExpanded);
    m_pUi->frmCon->setProperty("style", bExpanded ? QStringLiteral("Expand") : QString());
    style()->unpolish(m_pUi->frmCon);
    style()->polish(m_pUi->frmCon);
    // The panel is as large as what it shows: the layout widens it for the
    // buttons, narrows it without them, and follows a longer time text.
    m_pUi->frmCon->layout()->invalidate();
    m_pUi->frmCon->updateGeometry();
    m_pUi->ykDialogExClient->updateGeometry();
    layout()->activate();
    if (isVisible() && pos() != ptShown)
        move(ptShown);
    // A hidden panel is not brought back by its own size change (hiding it
    // under the mouse reports a leave).
    if (isVisible())
        raise();
}

bool DlgRecFloat::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != this)
        return YkDialogBase::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter:
        m_bMouseInside = true;
        QTimer::singleShot(kExpandDelayMs, this, [this] {
            if (m_bMouseInside)
                setExpanded(true);
        });
        break;
    case QEvent::Leave:
        m_bMouseInside = false;
        if (!m_bKeepExpanded)
            setExpanded(false);
        break;
    case QEvent::Move:
        // The place the program or the user's drag gave. A place Qt learns
        // from the window system afterwards can be a stale one.
        if (!event->spontaneous()) {
            m_ptPlaced = pos();
            m_bPlaced = true;
        }
        break;
    case QEvent::Show:
        m_bKeepExpanded = false;
        // The window manager can put the new window somewhere of its own
        // while taking it in, the place given meanwhile lost (and Qt not
        // told): the X server is asked a few times after the show.
        for (int nDelay : {100, 300, 700})
            QTimer::singleShot(nDelay, this, &DlgRecFloat::keepGivenPlace);
        if (m_bFirstShow) {
            m_bFirstShow = false;
            // Folded once shown, unless the mouse already rests on it (a
            // fold after the grow it asked for would stay: no new enter
            // comes while the pointer stays inside).
            QTimer::singleShot(1, this, [this] {
                if (!m_bMouseInside)
                    setExpanded(false);
            });
        }
        break;
    default:
        break;
    }
    return false;
}

void DlgRecFloat::keepGivenPlace()
{
    if (!isVisible() || !m_bPlaced || ShownPlace::of(this) == m_ptPlaced)
        return;
    const QPoint ptGiven = m_ptPlaced;
    ShownPlace::keep(this);
    move(ptGiven);
}

void DlgRecFloat::keyPressEvent(QKeyEvent *event)
{
    // The panel stays while the recording runs: Escape does not close it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    YkDialogBase::keyPressEvent(event);
}
