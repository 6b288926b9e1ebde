// The recording control panel prepares a screen, window, game or sound
// recording with the controller and starts it after the countdown.
#include "recording/panel/DlgVideoRecordContorl.h"

#include "Framework/YkOwnedEventLoop.h"
#include "Framework/YkSettings.h"
#include "Tavrilo/AlignToolbutton.h"
#include "Tavrilo/YkSlider.h"
#include "Utility/Log.h"
#include "devices/CameraManager.h"
#include "devices/DeviceManager.h"
#include "engine/EngineApi.h"
#include "engine/EngineString.h"
#include "os/FullScreenWatcher.h"
#include "os/WindowSystem.h"
#include "recording/panel/DlgVideoRecordContorlForm.h"
#include "recording/core/PanelPlacement.h"
#include "recording/ui/RecordControl.h"
#include "recording/core/RecordHost.h"
#include "recording/ui/RecordTray.h"
#include "annotation/GwColor.h"
#include "settings/ParameterInfo.h"
#include "uikit/DlgWarningRemind.h"

#include <QMenu>
#include <QTimer>
#include <QToolButton>

namespace {
// The numbers are corners, not sizes: an area from 100,50 to 900,650 is logged as 100x50-900x650.
void logArea(const char *pszTag, const VideoOption &option)
{
    Log(pszTag, 1, "Screen:%dx%d-%dx%d", option.area.left, option.area.top, option.area.right, option.area.bottom);
    Log(pszTag, 1, "Window:%dx%d-%dx%d", option.windowRect.left, option.windowRect.top, option.windowRect.right,
        option.windowRect.bottom);
}

// The engine's right and bottom lie one past the last pixel, while QRect::right() is x + width -
// 1, so they are worked out from the width and height. QRect(10, 20, 100, 50) gives 10, 20, 110,
// 70; using rc.right() would lose a pixel.
ScRect scRect(const QRect &rc)
{
    ScRect r;
    r.left = rc.x();
    r.top = rc.y();
    r.right = rc.x() + rc.width();
    r.bottom = rc.y() + rc.height();
    return r;
}

// QRect takes a width and a height here, not the far corner.
QRect qRect(const ScRect &r)
{
    return QRect(r.left, r.top, r.width(), r.height());
}
} // namespace

// Keeps the GUI running while the preparation waits; the panel may be
// released meanwhile (the recording given up, the program ending).
bool DlgVideoRecordContorl::waitFor(int nMs)
{
    // After false the panel may be gone, so callers return at once without touching a member.
    // After true, events have run meanwhile, and state such as m_bFullScreen may have changed and
    // must be read afresh.
    return YkOwnedEventLoop::waitMs(this, nMs);
}

// Brings the window up and tells whether it is there to be recorded.
bool DlgVideoRecordContorl::bringWindowForward(WId hWindow)
{
    // The check follows at once, so a window that is slow to come up can still fail it. The game
    // path therefore ignores this result and asks again after a wait.
    WindowSystem::instance()->activate(hWindow);
    return isRecordable(hWindow);
}

// The window exists, is shown and is not minimised.
bool DlgVideoRecordContorl::isRecordable(WId hWindow)
{
    // Existence is tested first, so the other two questions are put only for a window that is
    // there.
    WindowSystem *pWindows = WindowSystem::instance();
    return pWindows->isWindow(hWindow) && pWindows->isVisible(hWindow) && !pWindows->isMinimized(hWindow);
}

// Works on a local copy of the stored option, settles the source and the rectangle, warns about a
// large size, and then sets up the recorder. False means that the chosen window cannot be recorded
// or the recorder could not be set up; startRecord is for after a true result.
bool DlgVideoRecordContorl::createVideoRecord()
{
    m_bVideo = true;
    if (m_pWindowListMenu)
        m_pWindowListMenu->setFixedWidth(m_pUi->btnWindowList->width());
    ParameterInfo *pParams = ParameterInfo::instance();
    VideoOption option = pParams->getVideoOption();
    option.source = CaptureSource_Screen;
    // The region mode is changed in the shared parameters, not just in the local copy, and before
    // the mouse option is read below.
    if (pParams->isFixedRegion()) {
        pParams->setRegionMode(RegionMode_AroundMouse);
        option.area = pParams->getFixedRegionRect();
    }
    logArea("ReadVideoOption", option);
    if (pParams->getMouseOption().regionMode != RegionMode_Fixed || option.window != 0)
        placeBottomRight();
    // Excluding windows applies to a screen recording; with a single window recorded there is
    // nothing to choose.
    if (option.window != 0)
        m_pUi->btnWindowList->setEnabled(false);
    adjustSize();

    QRect rcRecord = qRect(option.area);
    if (option.window != 0) {
        option.source = CaptureSource_Window;
        m_hTarget = WId(option.window);
        if (!bringWindowForward(m_hTarget)) {
            // Forget the target again, so that the panel does not hold on to a window it is not
            // recording.
            m_hTarget = 0;
            RecordHost::instance()->warning(
                nullptr, tr("Cannot record this window, please make sure the window is opened."));
            return false;
        }
        logArea("AfterDrag", option);
        // From here the size check uses the window's rectangle instead of the screen area.
        rcRecord = qRect(option.windowRect);
        m_nDisplayIndex = scGetWindowDisplayIndex(option.window);
    }
    Log("RecordValidate", 1, "Screen:%dx%d-%dx%d", rcRecord.left(), rcRecord.top(), rcRecord.x() + rcRecord.width(),
        rcRecord.y() + rcRecord.height());
    validateRecordParam(option.codecType, rcRecord);
    if (!RecordControl::instance()->initVideoRecord(this, "Video", option, pParams->getAudioOption()))
        return false;
    prepareCameraAndSound(option);
    return true;
}

// Chooses between capturing the display and capturing the game's window. Without a window, or with
// one that is no longer recordable, it takes the display; a game that is not full screen is taken
// as a window; a full-screen one is taken as the display only if it covers all four corners. False
// means that the panel went away during a wait or the recorder could not be set up.
bool DlgVideoRecordContorl::createGameRecord()
{
    m_bVideo = true;
    // Must be set before the watcher is connected and asked: appfullChange ignores reports while
    // it is false.
    m_bGame = true;
    ParameterInfo *pParams = ParameterInfo::instance();
    VideoOption option = pParams->getVideoOption();
    QRect rcRecord;
    const WId hGame = WId(option.window);
    if (hGame == 0) {
        recordGameAsScreen(option, rcRecord);
    } else {
        placeBottomRight();
        // An earlier watcher is removed first, or both would report to the same slot. Deleting
        // null does nothing.
        delete m_pFullWatcher;
        m_pFullWatcher = WindowSystem::instance()->createFullScreenWatcher(this);
        connect(m_pFullWatcher, &FullScreenWatcher::sgFullScreenChanged, this, &DlgVideoRecordContorl::appfullChange);
        // A program already full screen when the watch starts counts as reported.
        appfullChange(m_pFullWatcher->isFullScreen());
        // The result is left unused because the window may need time to come up; isRecordable
        // decides after the second below, during which full-screen reports can also arrive.
        bringWindowForward(hGame);
        if (!waitFor(1000))
            return false;
        if (!isRecordable(hGame)) {
            // A missing game does not end the preparation: the signal tells of it, and the display
            // is recorded instead.
            emit gameHwNotOpen();
            recordGameAsScreen(option, rcRecord);
        } else if (!m_bFullScreen) {
            if (!recordGameAsWindow(option, rcRecord, hGame))
                return false;
        } else {
            Log("ListenAppFull", 1, "currentState = 1");
            if (!waitFor(1000))
                return false;
            // The corners of the display being recorded, one pixel inside.
            const QRect rcDisplay = DeviceManager::instance()->getCurDisplayRect();
            // For a display at 0,0 of 1920x1080 the points are 1,1 and 1919,1 and 1,1079 and
            // 1919,1079. The right and bottom ones are on the last pixel column and row, so they
            // still belong to this display and not to a neighbour.
            const int nLeft = rcDisplay.x() + 1;
            const int nTop = rcDisplay.y() + 1;
            const int nRight = rcDisplay.x() + rcDisplay.width() - 1;
            const int nBottom = rcDisplay.y() + rcDisplay.height() - 1;
            const QPoint corners[]
                = {QPoint(nLeft, nTop), QPoint(nRight, nTop), QPoint(nLeft, nBottom), QPoint(nRight, nBottom)};
            // One corner showing another window is enough to choose window capture. After the
            // first mismatch the && stops further lookups.
            bool bAllCorners = true;
            for (const QPoint &pt : corners)
                bAllCorners = bAllCorners && WindowSystem::instance()->windowAt(pt) == hGame;
            if (bAllCorners) {
                Log("fullScreen", 1, "4 pos equal");
                recordGameAsScreen(option, rcRecord);
            } else if (!recordGameAsWindow(option, rcRecord, hGame)) {
                return false;
            }
        }
    }
    Log("RecordValidate", 1, "Screen:%dx%d-%dx%d", rcRecord.left(), rcRecord.top(), rcRecord.x() + rcRecord.width(),
        rcRecord.y() + rcRecord.height());
    // Each path above has filled rcRecord, with its origin at 0,0, so the size is what counts
    // here.
    validateRecordParam(option.codecType, rcRecord);
    if (!RecordControl::instance()->initVideoRecord(this, "Game", option, pParams->getAudioOption()))
        return false;
    m_pUi->btnWindowList->setEnabled(false);
    prepareCameraAndSound(option);
    return true;
}

// Clearing the window matters as much as setting the source, since the option still holds the
// game's handle. The area starts at 0,0 wherever the display lies on the desktop: a 2560x1440 one
// gives 0, 0, 2560, 1440.
void DlgVideoRecordContorl::recordGameAsScreen(VideoOption &option, QRect &rcRecord)
{
    option.source = CaptureSource_Screen;
    option.window = 0;
    const QRect rcSize = DeviceManager::instance()->getCurDisplaySizeRect();
    option.area = scRect(QRect(0, 0, rcSize.width(), rcSize.height()));
    rcRecord = qRect(option.area);
}

// Expects option.window to hold hWindow already; it sets the source and the rectangle, not the
// handle. The frame's position is dropped and its size kept. False comes only from the wait, so
// the caller must leave at once.
bool DlgVideoRecordContorl::recordGameAsWindow(VideoOption &option, QRect &rcRecord, WId hWindow)
{
    option.source = CaptureSource_Window;
    m_hTarget = hWindow;
    m_nDisplayIndex = scGetWindowDisplayIndex(ScWindow(hWindow));
    const QRect rcFrame = WindowSystem::instance()->frameGeometry(hWindow);
    option.windowRect = scRect(QRect(0, 0, rcFrame.width(), rcFrame.height()));
    if (!waitFor(100))
        return false;
    rcRecord = qRect(option.windowRect);
    return true;
}

// Needs at least one sound source, otherwise it returns false before moving the panel. The
// controls are changed only after the recorder is set up, so a failure leaves them as they were.
bool DlgVideoRecordContorl::createAudioRecord()
{
    m_bVideo = false;
    const AudioOption audio = ParameterInfo::instance()->getAudioOption();
    if (!audio.systemSound && !audio.microphone) {
        Log("createAudioRecord", 2, "No audio to recording! ");
        return false;
    }
    const QRect rcDisplay = DeviceManager::instance()->getCurDisplayRect();
    const int nRight = rcDisplay.x() + rcDisplay.width();
    const int nBottom = rcDisplay.y() + rcDisplay.height();
    // Centres the panel on the display, offset included: for a display at x 1920, 1920 wide, and a
    // panel of 770, x is (1920 + 3840) / 2 - 385 = 2495.
    setPanelPos((rcDisplay.x() + nRight) / 2 - width() / 2, (rcDisplay.y() + nBottom) / 2 - height() / 2, width(),
        height());
    if (!RecordControl::instance()->initAudioRecord("Audio", audio))
        return false;
    // Sound has no picture, so the camera is shown as off and cannot be switched, and the drawing,
    // zoom, window and snapshot tools are hidden or disabled.
    m_pUi->btnCameraOff->show();
    m_pUi->btnCameraOn->hide();
    m_pUi->btnCameraOff->setEnabled(false);
    m_pUi->btnCameraOn->setEnabled(false);
    m_pUi->btnEdit->setEnabled(false);
    m_pUi->frmOtherL->hide();
    m_pUi->frmZoom->hide();
    m_pUi->btnWindowList->setEnabled(false);
    m_pUi->btnSnapshot->setEnabled(false);
    // Disabling the frame disables the buttons and the slider in it, so a source that is not
    // recorded cannot be adjusted.
    m_pUi->frmSpeaker->setEnabled(audio.systemSound != 0);
    m_pUi->frmMircophone->setEnabled(audio.microphone != 0);
    return true;
}

// The zoom range follows what is recorded: the prepared window or area, not
// the stored option (a locked window or a full-screen game changed it).
void DlgVideoRecordContorl::prepareCameraAndSound(const VideoOption &prepared)
{
    ParameterInfo *pParams = ParameterInfo::instance();
    const bool bCamera = pParams->isCameraEnable();
    m_pUi->btnCameraOff->setVisible(!bCamera);
    m_pUi->btnCameraOn->setVisible(bCamera);
    // Which button is shown follows the setting, whether it can be pressed follows the hardware:
    // with the camera set on but none connected, btnCameraOn is visible and disabled.
    const bool bHasCamera = scGetCameraCount() >= 1;
    m_pUi->btnCameraOff->setEnabled(bHasCamera);
    m_pUi->btnCameraOn->setEnabled(bHasCamera);
    const AudioOption audio = pParams->getAudioOption();
    m_pUi->frmSpeaker->setEnabled(audio.systemSound != 0);
    m_pUi->frmMircophone->setEnabled(audio.microphone != 0);
    initZoomRange(prepared);
}

// For a window the same size is passed as display and content, so the limit depends on the window
// alone; for a screen area the display's native size is set against the area's.
void DlgVideoRecordContorl::initZoomRange(const VideoOption &option)
{
    QSize display;
    QSize content;
    if (option.source == CaptureSource_Window) {
        display = content = QSize(option.windowRect.width(), option.windowRect.height());
    } else {
        const ScRect native = DeviceManager::instance()->getCurDisplayNativeRect();
        display = QSize(native.width(), native.height());
        content = QSize(option.area.width(), option.area.height());
    }
    // Changing the range can clamp the value, and setting it to 0 can change it too. With signals
    // blocked until the function returns, this does not look like a zoom made by the user.
    const QSignalBlocker blocker(m_pUi->sliderZoom);
    m_pUi->sliderZoom->setMaximum(PanelPlacement::zoomMaximum(display, content));
    m_pUi->sliderZoom->setMinimum(-300);
    m_pUi->sliderZoom->setValue(0);
}

// Only warns: there is no result, and the recording goes on after the dialog closes. 3840x2160
// passes silently, while 5120x1440 is too wide and an upright 2160x3840 too high. GIF recordings
// are exempt.
void DlgVideoRecordContorl::validateRecordParam(int nCodecType, const QRect &rcRecord)
{
    Log("validateRecordParam", 1, "%dx%d", rcRecord.width(), rcRecord.height());
    if (nCodecType == VideoCodec_Gif || (rcRecord.height() <= 2160 && rcRecord.width() <= 3840))
        return;
    // The setting counts as false when it was never stored, so the warning appears until it is
    // turned on.
    if (YkSettings::instance()->applicationParam("Remind/ScaleTo4K", false).toBool())
        return;
    DlgWarningRemind remind(nullptr, 2);
    remind.exec();
}

void DlgVideoRecordContorl::appfullChange(bool b)
{
    Log("AppfullChange", 1, "isAppFull:%d", b ? 1 : 0);
    if (!m_bGame)
        return;
    // The old state is saved before it is overwritten. A repeated report makes both equal: after
    // true, true the previous state is true as well.
    m_bPreFullScreen = m_bFullScreen;
    m_bFullScreen = b;
}

void DlgVideoRecordContorl::hideForFullScreenApp()
{
    if (!m_bFullScreen)
        return;
    RecordTray::instance()->setFloatPanelHidden(true);
    hideWindow();
}

// Expects one of the create methods to have succeeded; whether a video recorder exists then tells
// a picture recording from a sound one.
bool DlgVideoRecordContorl::startRecord()
{
    m_bRecordStarted = true;
    RecordControl *pControl = RecordControl::instance();
    if (pControl->hasVideoRecorder()) {
        const RecordType type = ParameterInfo::instance()->getRecordType();
        // The argument is true for a game, a video or a locked window, and false for other record
        // types.
        CameraManager::instance()->onCheckCamAdapter(m_bGame || type == RecordType_Video || type == RecordType_LockWindow);
        pControl->onStartRecord(true);
        // The canvas is asked for after the start and may be null, in which case no font is set.
        m_pCanvas = pControl->getCanvas();
        if (m_pCanvas) {
            char16_t family[kScFontNameLen] = {};
            toEngineString(RecordHost::instance()->defaultFontFamily(), family);
            m_pCanvas->SetFontName(family);
        }
    } else {
        pControl->onStartRecord(false);
    }
    // Comes last and writes the same flag as hideForFullScreenApp, so whichever of the two runs
    // later decides whether the floating panel is hidden.
    RecordTray::instance()->setFloatPanelHidden(ParameterInfo::instance()->isHideFloatBar());
    return true;
}
