// Recording modes: a mode is always entered through a preset; the selected
// preset becomes the settings model's recording type and the form's pages.
#include "mainwindow/MainWindow.h"

#include "Framework/ui/YkMainWindowBase.h"
#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "Guide/showGuidDlgHelper.h"
#include "Utility/Log.h"
#include "devices/CameraManager.h"
#include "engine/EngineApi.h"
#include "recording/ui/DlgRecToolbar.h"
#include "recording/ui/InitCoreProperty.h"
#include "settings/ParameterInfo.h"
#include "settings/PersetInfo.h"
#include "settings/PersetRecord.h"
#include "ui_MainWindow.h"
#include "watermark/WaterMarkDataManage.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

namespace {

// Delays of the work a mode change posts to the event loop.
const int kWebcamStateDelayMs = 600;
// One millisecond is there to return to the event loop first, not to wait: the switches change
// after the mode change has run through.
const int kSoundStateDelayMs = 1;
const int kModeGuideDelayMs = 10;
const int kGameTipsDelayMs = 150;
// The longer delay applies when the recorder page is not yet the current one as the game mode is
// entered.
const int kGameTipsFromChooserDelayMs = 1000;

// Rows are found by the widget's object name, so renaming a widget in the form without changing
// the table leaves its click without effect and without any error.
struct ModeRowEntry
{
    const char *pszWidget;
    RecordType type; // RecordType_None: no preset, the widget opens its menu
    int nEvent;
    // showMenu() does not return until its menu is closed, so the event for that row has to go
    // first or it would be reported only after the user is done.
    bool bEventFirst;
};

// What a click in the mode row selects, and the usage event it reports.
const ModeRowEntry kModeRow[] = {
    {"frmChoseVideo", RecordType_Video, 0x4301, true},
    {"frmChoseAudio", RecordType_Audio, 0x4302, true},
    {"btnChoseWebcam", RecordType_Camera, 0x4303, false},
    {"frmChoseGame", RecordType_Game, 0x4304, false},
    {"btnChoseOther", RecordType_None, 0x4306, true},
    {"btnChosePhone", RecordType_Phone, 0x4307, false},
    {"btnChoseWindow", RecordType_LockWindow, 0x4308, false},
};

} // namespace

void MainWindow::initPresetMenus()
{
    PersetRecord *pStore = PersetRecord::instance();
    // Both buttons share the one menu object that the preset store hands out.
    ui->btnPersetMenu->setMenu(pStore->getMenu());
    ui->btnChoseOther->setMenu(pStore->getMenu());
    connect(pStore, &PersetRecord::sigSelectWhat, this, &MainWindow::onPresetSelected);
    connect(pStore, &PersetRecord::sigCreateManage, this, &MainWindow::onPresetManagerOpened);
    connect(pStore, &PersetRecord::sigDestoryManage, this, &MainWindow::onPresetManagerClosed);
    connect(pStore, &PersetRecord::sigScreenCapture, this, &MainWindow::onHotKeyShot);
}

void MainWindow::onModeRowReleased(QObject *watched)
{
    // The event filter passes on releases from other watched widgets as well; a name that is not
    // in the table ends the loop with nothing done.
    for (const ModeRowEntry &entry : kModeRow) {
        if (watched->objectName() != QLatin1String(entry.pszWidget))
            continue;
        if (entry.bEventFirst)
            PersetRecord::sendEventById(entry.nEvent);
        if (entry.type == RecordType_None)
            ui->btnChoseOther->showMenu();
        else
            PersetRecord::instance()->selectPreset(PersetRecord::presetUuid(entry.type));
        if (!entry.bEventFirst)
            PersetRecord::sendEventById(entry.nEvent);
        return;
    }
}

void MainWindow::onPresetSelected(QUuid uuid)
{
    // While the task dialog is open, a preset choice does not change the home window's mode.
    if (m_pTaskDialog)
        return;
    PersetRecord *pStore = PersetRecord::instance();
    // Despite its name this returns a recording type, not a yes or no. RecordType_Custom leads to
    // the search through the user's presets below.
    RecordType type = PersetRecord::isBuiltinPreset(uuid);
    if (type == RecordType_Last) {
        // "Last" only stands for another preset, so it is replaced by the real one and the type is
        // worked out again. If the last preset was a custom one, the custom branch below then runs
        // as for a direct choice.
        uuid = pStore->getLastPresetUuid();
        type = PersetRecord::isBuiltinPreset(uuid);
    }
    if (type == RecordType_Custom) {
        for (PersetInfo *pInfo : pStore->getCustomPresets()) {
            if (pInfo->PersetUuid != uuid)
                continue;
            ParameterInfo::instance()->loadCurrentInfo(pInfo);
            const int nIndex = pInfo->nIndexWatermark;
            onPopViewListItemClicked(nIndex, WaterMarkDataManage::instance()->getWaterMarkName(nIndex), -1);
            // The handler above posts the image update only for clicks in the pop-up, so a preset
            // has to post it here. The index is copied, so the timer does not depend on pInfo
            // still existing.
            QTimer::singleShot(1, this, [nIndex]() { WaterMarkDataManage::instance()->updateWaterMarkImage(nIndex); });
            break;
        }
    }
    applyRecordType(type);
}

void MainWindow::applyRecordType(RecordType type)
{
    // Set before the switch, so the model holds the new type even in the branches that return
    // early.
    ParameterInfo::instance()->setRecordType(type);
    switch (type) {
    case RecordType_Live:
        QMessageBox::information(m_pShell ? m_pShell->getActiveWindow() : this,
            YkProductInfo::instance()->productName(),
            tr("Stay tuned for the new Veruz Izururuv feature. Coming soon..."), QMessageBox::Ok);
        return;
    case RecordType_Game:
        // Capturing a game needs no extra rights here: the mode is always
        // allowed and the program never restarts for it.
        break;
    case RecordType_Camera:
        // The webcam and the phone bring their own interface, so they skip the shared state and
        // page steps at the end.
        enterWebcamMode();
        return;
    case RecordType_Phone:
        showMirrorWizard();
        return;
    case RecordType_LockWindow:
        // A window captured earlier is used again with its crop; otherwise the user is asked to
        // pick one. Both ways go on to the common part.
        if (m_hCapturedWindow)
            ParameterInfo::instance()->setCaptureWindow(m_hCapturedWindow, m_rcCrop);
        else
            onLockApp();
        break;
    case RecordType_Last:
        return;
    default:
        break;
    }
    updateModeState(type);
    showModePage(type);
    emit inited();
    // Posted, so the guide comes up after the page has changed and this call has returned.
    QTimer::singleShot(kModeGuideDelayMs, this, [this]() { showModeGuide(false); });
    emit updateFolatUI(type);
}

void MainWindow::restylePresetButton(RecordType type)
{
    // A style sheet rule that depends on a dynamic property is not applied again when the property
    // changes. Setting the style makes Qt polish the button anew, and without that it would keep
    // the look of the previous mode.
    ui->btnPersetMenu->setProperty("What", int(type));
    ui->btnPersetMenu->setStyle(QApplication::style());
}

void MainWindow::setPresetButtonText(const QUuid &uuid)
{
    // The name is cut with an ellipsis to the width available at the current zoom: a limit of 120
    // at a zoom of 1.5 allows 180 pixels.
    const QString strName = PersetRecord::instance()->getPresetName(uuid);
    const QFontMetrics metrics(ui->btnPersetMenu->font());
    // The skin gives the width at 100 %; the font grows with the zoom.
    const int nWidth = int(m_nMaxPresetContWidth * YkResourceMgr::getZoomDPI());
    ui->btnPersetMenu->setText(metrics.elidedText(strName, Qt::ElideRight, nWidth));
}

void MainWindow::updateModeState(RecordType type)
{
    restylePresetButton(type);
    if (type == RecordType_Video || type == RecordType_Custom) {
        // A preset brings its own aspect lock and area: the bar shows them.
        if (m_pRecToolbar)
            m_pRecToolbar->updateLockState();
        ui->cmbDisplay->setCurrentIndex(scGetCaptureDisplayIndex());
        if (m_pRecToolbar) {
            const ScRect area = ParameterInfo::instance()->getSelectArea();
            // Right and bottom lie just outside the area, so the plain difference is the size:
            // left 100 and right 1380 give a width of 1280.
            m_pRecToolbar->setRecordWidth(area.right - area.left);
            m_pRecToolbar->setRecordHeight(area.bottom - area.top);
        }
        const QSize primary = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size() : QSize();
        Log("MAXSIZE", 1, "X=%d,Y=%d", primary.width(), primary.height());
        onDisplaySwitch(ParameterInfo::instance()->isVideoStream());
    } else {
        // The other modes have no freely chosen area, so a frame left from the previous mode is
        // removed.
        destroyAdjustBox();
    }
    setPresetButtonText(PersetRecord::instance()->getCurrentPreset());
    applyCameraState(type);
    applySoundState();
}

void MainWindow::applyCameraState(RecordType type)
{
    const bool bKeeps = type == RecordType_Video || type == RecordType_Game || type == RecordType_LockWindow
        || type == RecordType_Custom;
    // Modes that cannot show the camera beside the recording close it at once, without the delay
    // used below.
    if (!bKeeps) {
        CameraManager::instance()->closeCamera();
        return;
    }
    const bool bOn = ParameterInfo::instance()->isCameraEnable();
    if (scGetCameraCount() < 1)
        return;
    // The mode is read again when the timer fires, as the user may have moved on to the webcam
    // recorder within those 600 ms. In that case only the button follows, and the camera is not
    // switched from here.
    QTimer::singleShot(kWebcamStateDelayMs, this, [this, bOn]() {
        if (ParameterInfo::instance()->getRecordType() == RecordType_Camera)
            setWebcamButtonState(bOn);
        else
            onWebcamSwitch(bOn);
    });
}

void MainWindow::applySoundState()
{
    const AudioOption option = ParameterInfo::instance()->getAudioOption();
    const bool bMic = hasMicDevice();
    const bool bSpeaker = hasSpeakerDevice();
    ui->frmMicrophone->setEnabled(bMic);
    // The option and the device check are captured by value, since this method has returned when
    // the timers fire. A switch goes on only with both a device and the option: a microphone
    // chosen in the settings but not plugged in stays off, and its column is disabled.
    QTimer::singleShot(kSoundStateDelayMs, this, [this, bMic, option]() {
        onMicrophoneSwitch(bMic && option.microphone != 0);
    });
    ui->frmAudio->setEnabled(bSpeaker);
    QTimer::singleShot(kSoundStateDelayMs, this, [this, bSpeaker, option]() {
        onSystemSoundSwitch(bSpeaker && option.systemSound != 0);
    });
}

void MainWindow::showModePage(RecordType type)
{
    // Two stacks are nested: pSources is the page of the outer one and pTarget that of the inner
    // one. Audio sets just the outer page, so the inner stack keeps whatever it showed before.
    QWidget *pSources = nullptr;
    QWidget *pTarget = nullptr;
    bool bRecordType = false;
    switch (type) {
    case RecordType_Video:
    case RecordType_Custom:
        pSources = ui->pageVCG;
        pTarget = ui->pageVideo;
        bRecordType = true;
        break;
    case RecordType_Game:
        pSources = ui->pageVCG;
        pTarget = ui->pageGame;
        break;
    case RecordType_LockWindow:
        pSources = ui->pageVCG;
        pTarget = ui->pageWindow;
        break;
    case RecordType_Audio:
        pSources = ui->pageLed;
        break;
    default:
        return;
    }
    if (ui->stkWdgVLCG->currentWidget() != pSources)
        ui->stkWdgVLCG->setCurrentWidget(pSources);
    if (pTarget && ui->stkWdgVG->currentWidget() != pTarget)
        ui->stkWdgVG->setCurrentWidget(pTarget);
    ui->btnRecordType->setVisible(bRecordType);
    if (type != RecordType_Game)
        return;
    const bool bMini = m_pShell && m_pShell->isMiniMode();
    // No game tips in mini mode, nor when the guide is about to appear, so the two do not come up
    // over each other.
    if (bMini || showGuidDlgHelper::willShowDlg(2, shellWindow()))
        return;
    const int nDelay = isShowingRecorderPage() ? kGameTipsDelayMs : kGameTipsFromChooserDelayMs;
    QTimer::singleShot(nDelay, this, &MainWindow::showGameTips);
}

bool MainWindow::isShowingRecorderPage() const
{
    return ui->frmContent->currentWidget() == ui->frmContentVideo;
}

void MainWindow::initDefaultMode()
{
    // Puts the widgets into the look of the video mode with display, camera and sound off, without
    // selecting a preset or setting the recording type. The real state comes later, when a preset
    // is applied.
    restylePresetButton(RecordType_Video);
    ui->cmbDisplay->setCurrentIndex(0);
    ui->btnUseDisplay->setChecked(false);
    setDisplayControlsEnabled(false);
    setPresetButtonText(PersetRecord::presetUuid(RecordType_Video));
    ui->btnWebcam->hide();
    ui->btnWebcamNotUse->show();
    ui->btnUseWabcam->setChecked(false);
    struct SoundColumn
    {
        GwSwitchButton *pSwitch;
        CustomLEDFrame *pLed;
        QWidget *pMeasure, *pOn, *pOff, *pWaveOn, *pWaveOff, *pColumn;
    };
    // The initialisers follow the order of the struct's fields. The last six share one type, so
    // swapped entries would still compile and show up only as wrong widgets being hidden.
    const SoundColumn columns[] = {
        {ui->btnUseMic, ui->frmLEDMic, ui->frmMicrophoneMeasure, ui->btnMicrophone, ui->btnMicrophoneNotUse,
            ui->lblWaveMicOn, ui->lblWaveMicOff, ui->frmMicrophone},
        {ui->btnUseAudio, ui->frmLEDAudio, ui->frmAudioMeasure, ui->btnAudio, ui->btnAudioNotUse,
            ui->lblWaveAudioOn, ui->lblWaveAudioOff, ui->frmAudio},
    };
    for (const SoundColumn &column : columns) {
        column.pSwitch->setChecked(false);
        stopLedMeter(column.pLed);
        column.pMeasure->setEnabled(false);
        column.pOn->hide();
        column.pOff->show();
        column.pWaveOn->hide();
        column.pWaveOff->show();
        // Both columns start disabled; applySoundState enables each one once it knows that there
        // is a device for it.
        column.pColumn->setEnabled(false);
    }
    ui->stkWdgVLCG->setCurrentWidget(ui->pageVCG);
    ui->stkWdgVG->setCurrentWidget(ui->pageVideo);
    ui->btnRecordType->show();
    ui->frmContent->setCurrentWidget(ui->frmContentVideo);
    emit updateFolatUI(RecordType_Video);
}

void MainWindow::switchToVideoMode()
{
    if (!isShowingRecorderPage())
        PersetRecord::instance()->selectPreset(PersetRecord::presetUuid(RecordType_Video));
    // The page is asked for again, because the selection above may have brought the recorder page
    // up in the meantime.
    if (ParameterInfo::instance()->isVideoStream() && isShowingRecorderPage()) {
        destroyAdjustBox();
        const ScRect area = ParameterInfo::instance()->getSelectArea();
        // This QRect constructor takes both corners as inside the rectangle, while the area's
        // right and bottom lie outside it, hence the -1. An area from 0 to 1920 ends at corner
        // 1919 and is 1920 wide; without the subtraction the frame would be one pixel too large
        // each way.
        showAdjustBox(QRect(QPoint(area.left, area.top), QPoint(area.right - 1, area.bottom - 1)));
    }
}

void MainWindow::onskinChanged()
{
    // Only a shell window of this class has the large icon; with another kind, or none, the cast
    // gives null and just the engine colours are applied.
    if (auto *pShell = qobject_cast<YkMainWindowBase *>(shellWindow()))
        pShell->setLargeIcon(YkResourceMgr::instance()->applicationLargeIconPath());
    // The values the new skin's style sheet set reach the engine.
    InitCoreProperty::instance()->applyCoreColors();
}

void MainWindow::onInited()
{
    // A running timer is left alone, so entering again does not reset the interval it has reached.
    if (!m_pMeterTimer->isActive())
        m_pMeterTimer->start(100); // slower once the bars stand still
    const bool bMini = m_pShell && m_pShell->isMiniMode();
    // The screenshot menu later compares this index with 0 to tell the home page apart, so neither
    // value set here may be 0.
    ParameterInfo::instance()->setEntryMenuIndex(bMini ? 2 : 1);
    ui->frmContent->setCurrentWidget(ui->frmContentVideo);
}

// Watches the form's widgets without consuming anything: every event goes on to the base class, so
// the widgets still react as usual.
bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        if (watched == ui->label_5) {
            // The history window may open over the label, which then gets no leave event. Its
            // hover state is cleared by hand and painted at once, or it would go on looking
            // hovered.
            ui->label_5->setAttribute(Qt::WA_UnderMouse, false);
            ui->label_5->repaint();
            recreateHistoryDlg();
        } else {
            onModeRowReleased(watched);
        }
        break;
    case QEvent::MouseButtonPress:
        if (watched == ui->btnGameMenu)
            showGameMenu(false);
        else if (watched == ui->btnWindowMenu)
            onLockApp();
        break;
    case QEvent::Timer:
        // The meter timer is watched as an object, so each of its ticks arrives here as a timer
        // event. During a recording these ticks do not update the bars.
        if (watched == m_pMeterTimer && !m_bRecording)
            updateLevelBars();
        break;
    case QEvent::Show:
        if (watched == ui->menuShotMenu)
            updateShotMenuTexts();
        break;
    case QEvent::Move:
        if (watched == ui->cmbDisplay)
            alignAreaButtons();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// The screen's switch leads the row of the display list: the area buttons
// stand over the list, so the switch lies under neither of them (under
// "Full" its "ON" read as full screen chosen).
void MainWindow::alignAreaButtons()
{
    QLayout *pButtons = ui->frmBtnVideoBg->layout();
    const QMargins margins = pButtons->contentsMargins();
    // Compared first, because setting margins invalidates the layout and could lead to further
    // move events, which end up here again. Only the left margin follows the list: with the list
    // at x 40 it becomes 40, and the other three stay as they are.
    if (margins.left() != ui->cmbDisplay->x())
        pButtons->setContentsMargins(ui->cmbDisplay->x(), margins.top(), margins.right(), margins.bottom());
}
