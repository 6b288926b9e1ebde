// The recording control panel on the screen: moving and sizing it, the
// place beside the recording rectangle, the work area, and keeping it on the
// display in use while it is dragged.
#include "recording/panel/DlgVideoRecordContorl.h"

#include "Utility/Log.h"
#include "devices/DeviceManager.h"
#include "engine/EngineApi.h"
#include "os/WindowSystem.h"
#include "recording/ui/DlgRecFloat.h"
#include "recording/panel/DlgVideoRecordContorlForm.h"
#include "recording/core/PanelPlacement.h"
#include "recording/ui/RecordControl.h"
#include "uikit/ShownPlace.h"
#include "annotation/GwColor.h"
#include "settings/ParameterInfo.h"
#include "uikit/SignalsTransfer.h"

#include <QGuiApplication>
#include <QMoveEvent>

void DlgVideoRecordContorl::setPanelPos(int x, int y, int w, int h)
{
    if (!m_bFloatMode) {
        setGeometry(x, y, w, h);
        if (isVisible())
            raise();
        return;
    }
    if (QWidget *pFloat = floatPanel())
        pFloat->move(x, y);
    else
        move(x, y);
}

// The recording rectangle the panel keeps clear of: the chosen window's
// frame when a window is recorded, else the area on the desktop.
QRect DlgVideoRecordContorl::recordRectForPlacement() const
{
    const VideoOption option = ParameterInfo::instance()->getVideoOption();
    if (option.window != 0) {
        const QRect rcWindow = WindowSystem::instance()->frameGeometry(WId(option.window));
        if (!rcWindow.isEmpty())
            return rcWindow;
    }
    return ParameterInfo::instance()->getRecordRectOnScreen();
}

namespace {
QRect captureWorkArea()
{
    if (const DisplayInfo *pInfo = scGetCaptureDisplayInfo())
        return QRect(pInfo->work.left, pInfo->work.top, pInfo->work.width(), pInfo->work.height());
    return DeviceManager::instance()->getCurDisplayWorkRect();
}
} // namespace

void DlgVideoRecordContorl::placeBesideRecordRect()
{
    if (m_bPlacedOnce)
        return;
    m_bPlacedOnce = true;
    if (m_pUi->frmEdit)
        m_pUi->frmEdit->setZoomHostWindow(winId());
    setPanelFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    if (!RecordControl::instance()->hasVideoRecorder())
        return;
    foldBeforePlacing();
    const QRect rcWork = DeviceManager::instance()->getCurDisplayWorkRect();
    const QRect rcRecord = recordRectForPlacement();
    Log("DlgVideoRecordContorl", 1, "rcRecord (%d,%d,%d,%d)", rcRecord.left(), rcRecord.top(), rcRecord.width(),
        rcRecord.height());
    const QRect rcPanel = PanelPlacement::besideRecordRect(rcWork, rcRecord, size(), captureWorkArea());
    const bool bFloat = m_bFloatMode;
    m_bFloatMode = false; // the bar is placed here, whatever stands in for it
    setGeometry(rcPanel);
    m_ptPlaced = rcPanel.topLeft();
    m_placeHeld.start();
    m_bFloatMode = bFloat;
    Log("DlgVideoRecordContorl", 1, "setGeometry (%d,%d,%d,%d)", rcPanel.left(), rcPanel.top(), rcPanel.width(),
        rcPanel.height());
}

// The tool area folds away on the first show unless the user has opened
// it. It is folded before the panel is placed, not after: placed at its
// unfolded height the panel found no room beside a recording that the
// folded panel fits beside, went over the recording, and stayed there
// once folded.
void DlgVideoRecordContorl::foldBeforePlacing()
{
    QWidget *pArea = m_pUi->frmStateMachineCon;
    if (pArea->isHidden() || m_bExpanded || m_pUi->btnOther->isChecked())
        return;
    relayoutNow();
    const int nHeight = height() - pArea->height();
    pArea->hide();
    setContentStyle(QString());
    relayoutNow();
    resize(width(), nHeight);
}

QRect DlgVideoRecordContorl::getFloatPanelRect()
{
    QWidget *pFloat = floatPanel();
    if (!pFloat || !RecordControl::instance()->hasVideoRecorder())
        return QRect();
    const QRect rcWork = DeviceManager::instance()->getCurDisplayWorkRect();
    return PanelPlacement::besideRecordRect(rcWork, recordRectForPlacement(), pFloat->size(), captureWorkArea());
}

QRect DlgVideoRecordContorl::getWorkArea()
{
    // The window manager's work area of the display in use already leaves
    // out panels along any edge.
    return DeviceManager::instance()->getCurDisplayWorkRect();
}

void DlgVideoRecordContorl::keepInWorkArea()
{
    const QRect rcWork = getWorkArea();
    const QRect rcGeometry = geometry();
    if (rcWork.contains(rcGeometry))
        return;
    m_rcSaved = rcGeometry;
    setGeometry(PanelPlacement::keptInWorkArea(rcWork, rcGeometry));
}

void DlgVideoRecordContorl::placeBottomRight()
{
    const QRect rcWork = getWorkArea();
    setPanelPos(rcWork.x() + rcWork.width() - width(), rcWork.y() + rcWork.height() - height(), width(), height());
}

// The window manager cannot be stopped from moving the window, so a move
// that takes the bar past the display in use is corrected after it.
void DlgVideoRecordContorl::moveEvent(QMoveEvent *pEvent)
{
    YkDialogBase::moveEvent(pEvent);
    emit SignalsTransfer::instance()->FFTMove();
    if (!m_bFloatMode)
        followPlace(pEvent);
    if (!m_moveClock.isValid())
        m_moveClock.start();
    if (!pEvent->spontaneous())
        m_moveEchoes.asked(pEvent->pos(), m_moveClock.elapsed());
    else if (m_moveEchoes.isStale(pEvent->pos(), m_moveClock.elapsed()))
        return;
    if (m_bClamping || !isVisible() || m_bFloatMode)
        return;
    const QRect rcDisplay = DeviceManager::instance()->getCurDisplayRect();
    const QRect rcFrame = ShownPlace::frameOf(this);
    const QRect rcClamped = PanelPlacement::clampedToDisplay(rcDisplay, rcFrame);
    if (rcClamped.topLeft() == rcFrame.topLeft())
        return;
    m_bClamping = true;
    move(rcClamped.topLeft());
    m_bClamping = false;
}

// While the window manager takes the new bar in, Qt reports it for a moment
// at the corner of the manager's frame (0,0 before the frame is placed), and
// then at its place. What the panel does meanwhile by itself (the first fold
// right after the show) starts from where the program put the bar, not from
// that passing report: made from it, the bar stayed at the screen's corner.
// The program's own moves and the user's drags are followed; the hold ends
// at the first press or after a while.
void DlgVideoRecordContorl::followPlace(QMoveEvent *pEvent)
{
    constexpr qint64 kHoldMs = 2000;
    if (!m_placeHeld.isValid())
        return;
    if (m_placeHeld.elapsed() > kHoldMs || QGuiApplication::mouseButtons() != Qt::NoButton) {
        m_placeHeld.invalidate();
        return;
    }
    if (!pEvent->spontaneous())
        m_ptPlaced = pos();
}

QPoint DlgVideoRecordContorl::placedPos() const
{
    return m_placeHeld.isValid() ? m_ptPlaced : ShownPlace::frameOf(this).topLeft();
}
