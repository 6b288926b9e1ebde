// The recording control panel: construction, wiring, its states (bar,
// floating panel, tray; tool area open or closed), hotkeys and release.
#include "recording/panel/DlgVideoRecordContorl.h"

#include "Framework/YkProductInfo.h"
#include "Framework/YkSettings.h"
#include "Guide/showGuidDlgHelper.h"
#include "Tavrilo/AlignToolbutton.h"
#include "Tavrilo/YkSlider.h"
#include "Utility/Log.h"
#include "devices/CameraManager.h"
#include "devices/CustomLEDFrame.h"
#include "devices/DeviceManager.h"
#include "devices/VolumeControl.h"
#include "engine/EngineApi.h"
#include "hotkeys/HotkeyManage.h"
#include "recording/ui/CountDown.h"
#include "recording/ui/DlgRecFloat.h"
#include "recording/ui/DlgTrayHelp.h"
#include "recording/panel/DlgVideoRecordContorlForm.h"
#include "recording/ui/FrmRecSegment.h"
#include "recording/windows/GwWindowMenu.h"
#include "recording/core/PanelPlacement.h"
#include "recording/ui/RecordControl.h"
#include "recording/core/RecordHost.h"
#include "recording/ui/RecordTray.h"
#include "annotation/GwColor.h"
#include "annotation/core/AnnotationRules.h"
#include "recording/panel/EditBarStandIn.h"
#include "settings/ParameterInfo.h"
#include "uikit/ShownPlace.h"
#include "uikit/VolumeMeasureSlider.h"
#include "uikit/WindowDragger.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeySequence>
#include <QLayout>
#include <QLabel>
#include <QMenu>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QToolButton>

namespace {
bool s_bPanelReleased = false;
const char kTag[] = "DlgVideoRecordContorl";
} // namespace

DlgVideoRecordContorl::DlgVideoRecordContorl(QWidget *parent)
    : DlgVideoRecordContorl(parent, WidgetsOnly{})
{
    takeOptions();
}

// The widgets and their own wiring: nothing here reads the recording's
// options or listens to the program's shared objects, so that a panel made
// this way can wait, hidden, for the start it is taken for.
DlgVideoRecordContorl::DlgVideoRecordContorl(QWidget *parent, WidgetsOnly)
    : YkDialogBase(parent)
    , m_pUi(new Ui::DlgVideoRecordContorl)
{
    qRegisterMetaType<CCanvasShapeObject *>("CCanvasShapeObject*");
    qRegisterMetaType<ScWindow>("ScWindow");
    m_pUi->setupUi(this);
    m_strWarnColor = "yellow";

    m_pUi->btnResume->hide();
    setPanelFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(YkProductInfo::instance()->productName());
    ensurePolished();
    for (QToolButton *pButton : {m_pUi->btnClock, m_pUi->btnEdit, m_pUi->btnOther})
        pButton->setCheckable(true);

    placeEditBar();
    connectFirstTable();
    m_pUi->btnCameraOn->show();
    m_pUi->btnCameraOff->hide();
    m_pUi->frmSpkFFT->hide();
    m_pUi->frmMicFFT->hide();
    connectPanelRows();

    m_pUi->btnStop->setEnabled(false);
    m_pUi->btnNext->setEnabled(false);
    m_pUi->btnNext->hide();

    connectToolTable();
    // The link only opens the help popup; its address is never visited.
    m_pUi->labHelp->setText(QString("<a href=\"#help\" style=\"color:#3a7bd5\">%1</a>").arg(tr("Help")));

    auto *pUp = new QShortcut(QKeySequence("Ctrl+Up"), this);
    auto *pDown = new QShortcut(QKeySequence("Ctrl+Down"), this);
    pUp->setAutoRepeat(false);
    pDown->setAutoRepeat(false);
    connect(pUp, &QShortcut::activated, this, &DlgVideoRecordContorl::onZoomScaleUp);
    connect(pDown, &QShortcut::activated, this, &DlgVideoRecordContorl::onZoomScaleDown);

    installEventFilter(this);
    const QList<QWidget *> lstWatched = {m_pUi->btnStop, m_pUi->btnReset, m_pUi->btnResume, m_pUi->btnPause,
        m_pUi->btnTray, m_pUi->btnSnapshot, m_pUi->btnClock, m_pUi->btnEdit, m_pUi->btnNext, m_pUi->btnOther,
        m_pUi->btnFixedMode, m_pUi->btnSurroundMouse, m_pUi->btnFollowMouse, m_pUi->btnCameraOn,
        m_pUi->btnCameraOff, m_pUi->btnSpeaker, m_pUi->btnSpeakerMute, m_pUi->btnMicro, m_pUi->btnMicroMute,
        m_pUi->sliderAudioVolume, m_pUi->sliderMiroVolume, m_pUi->sliderZoom, m_pUi->btnWindowList};
    for (QWidget *pWidget : lstWatched)
        pWidget->installEventFilter(this);
    // The bar has no title bar: it is dragged by any part that is not a
    // control, and never past the display in use.
    new WindowDragger(this, [](const QRect &rcWanted) {
        return PanelPlacement::clampedToDisplay(DeviceManager::instance()->getCurDisplayRect(), rcWanted);
    });
    postCreateDerivedDialog(false, false, nullptr);
}

DlgVideoRecordContorl *DlgVideoRecordContorl::makeAhead()
{
    auto *pPanel = new DlgVideoRecordContorl(nullptr, WidgetsOnly{});
    pPanel->m_bMadeAhead = true;
    // Laid out and given its window now: the start then only places and
    // shows it.
    pPanel->adjustSize();
    pPanel->winId();
    return pPanel;
}

void DlgVideoRecordContorl::takeOptions()
{
    s_bPanelReleased = false;
    ParameterInfo *pParams = ParameterInfo::instance();
    m_bFloatMode = m_bFloatAtStart = pParams->isRecShowFloat();
    setWindowOpacity(pParams->getRecBarTrans() / 100.0);
    connectSharedTable();
    initSoundLevels();
    connectSharedObjects();
    initExcludeText();
    initModeTexts();
    m_nDisplayIndex = scGetCaptureDisplayIndex();
    setMouseMode(pParams->isFixedRegion() ? RegionMode_AroundMouse : pParams->getMouseOption().regionMode, false);
    // The auto-stop page read the options when it was made; a panel made
    // ahead reads them again for this recording.
    if (m_bMadeAhead)
        m_pUi->frmRecSegment->initSetting();
}

DlgVideoRecordContorl::~DlgVideoRecordContorl()
{
    // The segment panel clears the end-of-recording action when it goes. A
    // panel that never recorded (released for a webcam-only start, or after
    // a failed preparation) leaves the action the user chose as it is.
    if (!m_bRecordStarted) {
        const int nCompletedTask = ParameterInfo::instance()->getCompletedTask();
        delete m_pUi->frmRecSegment;
        ParameterInfo::instance()->setCompletedTask(nCompletedTask);
    }
    if (m_pFloat) {
        m_pFloat->hide();
        m_pFloat->deleteLater();
    }
    Log(kTag, 1, "~DlgVideoRecordContorl");
    delete m_pUi;
    Log(kTag, 1, "delete ui");
}

bool DlgVideoRecordContorl::isPanelReleased()
{
    return s_bPanelReleased;
}

void DlgVideoRecordContorl::connectFirstTable()
{
    Ui::DlgVideoRecordContorl *ui = m_pUi;
    connect(ui->btnPause, &QToolButton::clicked, this, &DlgVideoRecordContorl::onPauseClicked);
    connect(ui->btnResume, &QToolButton::clicked, this, &DlgVideoRecordContorl::onResumeClicked);
    connect(ui->btnTray, &QToolButton::clicked, this, &DlgVideoRecordContorl::onTrayClicked);
    connect(ui->btnFloat, &QToolButton::clicked, this, &DlgVideoRecordContorl::onFloatClicked);
    connect(ui->btnStop, &QToolButton::clicked, this, &DlgVideoRecordContorl::onUserClickedStop);

    for (QToolButton *pPage : {ui->btnClock, ui->btnEdit, ui->btnOther})
        connect(pPage, &QToolButton::clicked, this, &DlgVideoRecordContorl::onPageButtonClicked);
    connect(ui->btnCameraOn, &QToolButton::clicked, this, &DlgVideoRecordContorl::onCameraClicked);
    connect(ui->btnCameraOff, &QToolButton::clicked, this, &DlgVideoRecordContorl::onCameraClicked);
    connect(ui->btnSnapshot, &QToolButton::clicked, this, [] {
        RecordControl::instance()->onSnapshot();
        RecordHost::instance()->sendEventById(0x4204);
    });
}

// The tray's, the hotkeys' and the recording controller's signals: joined
// at the start the panel is for, and cut by onRelease.
void DlgVideoRecordContorl::connectSharedTable()
{
    RecordTray *pTray = RecordTray::instance();
    connect(pTray, &RecordTray::activated, this, &DlgVideoRecordContorl::onIconActivated);
    connect(pTray, &RecordTray::showFloatTriggered, this, &DlgVideoRecordContorl::showWindow);
    connect(pTray, &RecordTray::hideFloatTriggered, this, &DlgVideoRecordContorl::onTrayClicked);
    connect(pTray, &RecordTray::pauseTriggered, this, [this] { m_pUi->btnPause->click(); });
    connect(pTray, &RecordTray::resumeTriggered, this, [this] { m_pUi->btnResume->click(); });
    connect(pTray, &RecordTray::stopTriggered, this, &DlgVideoRecordContorl::onUserClickedStop);
    connect(HotkeyManage::instance(), &HotkeyManage::hotkeyPressEvent, this,
        &DlgVideoRecordContorl::onHotkeyPressEvent, Qt::QueuedConnection);

    RecordControl *pControl = RecordControl::instance();
    connect(pControl, &RecordControl::sigUpdateInfo, this, &DlgVideoRecordContorl::updateRecordInfo);
    connect(pControl, &RecordControl::sigStopUpdateInfo, this, &DlgVideoRecordContorl::StopUpdateRecordInfo);
    connect(pControl, &RecordControl::sigCheckStop, this, &DlgVideoRecordContorl::checkStop);
    connect(pControl, &RecordControl::sigStarted, this, &DlgVideoRecordContorl::onStarted);
    connect(pControl, &RecordControl::sigErrorOccur, this, &DlgVideoRecordContorl::sigErrorOccur);
    connect(pControl, &RecordControl::sigRecCompleted, this, &DlgVideoRecordContorl::onRecCompleted);
    connect(pControl, &RecordControl::sigSnapCompleted, this, &DlgVideoRecordContorl::onSnapCompleted);
    connect(pControl, &RecordControl::sigAudioMeter, this, &DlgVideoRecordContorl::onAudioMeter);
    connect(pControl, &RecordControl::screenCavasEvent, this, &DlgVideoRecordContorl::onScreenCanvasEvent,
        Qt::QueuedConnection);
    connect(pControl, &RecordControl::shapeSelected, this, &DlgVideoRecordContorl::onShapeSelected,
        Qt::QueuedConnection);
    connect(pControl, &RecordControl::textEditChanged, this, &DlgVideoRecordContorl::onTextEditChanged,
        Qt::QueuedConnection);
    // Received by the panel itself, so that releasing it cuts these too.
    connect(pControl, &RecordControl::numberChanged, this, [this] { editBar()->incrementNumber(); },
        Qt::QueuedConnection);
    connect(pControl, &RecordControl::sgWhiteboardClose, this, [this] { editBar()->onWhiteboard(); },
        Qt::QueuedConnection);
}

// ---- Drawing toolbar ----

// The toolbar as the panel shows it, with no parent for a measure.
GwColor *DlgVideoRecordContorl::makeEditBar(QWidget *pParent)
{
    auto *pBar = new GwColor(pParent);
    pBar->setObjectName("frmEdit");
    pBar->setBlurVisible(false);
    pBar->setFocusVisible(true);
    return pBar;
}

void DlgVideoRecordContorl::measureEditBarAhead()
{
    GwColor *pBar = makeEditBar(nullptr);
    EditBarStandIn::note(pBar);
    delete pBar;
}

// Making the toolbar is most of the cost of making the panel, and it stays
// hidden until the user opens Edit or draws: a stand-in of its size holds
// its place until then where one can (its size is known), so that the start
// of a recording does not wait for it.
void DlgVideoRecordContorl::placeEditBar()
{
    if (EditBarStandIn *pStandIn = EditBarStandIn::create(m_pUi->pageEdit)) {
        m_pUi->frmEditStandIn = pStandIn;
        m_pUi->horizontalLayout_3->addWidget(pStandIn);
    } else {
        editBar();
    }
}

GwColor *DlgVideoRecordContorl::editBar()
{
    Ui::DlgVideoRecordContorl *ui = m_pUi;
    if (ui->frmEdit)
        return ui->frmEdit;
    delete ui->frmEditStandIn;
    ui->frmEditStandIn = nullptr;
    ui->frmEdit = makeEditBar(ui->pageEdit);
    ui->horizontalLayout_3->addWidget(ui->frmEdit);
    EditBarStandIn::note(ui->frmEdit);
    connectEditBar();
    if (m_bPlacedOnce)
        ui->frmEdit->setZoomHostWindow(winId());
    if (m_pCanvas && (m_bUndoEnabled || m_bRedoEnabled))
        ui->frmEdit->setUndoRedoEnabled(m_bUndoEnabled, m_bRedoEnabled, m_pCanvas->HasContent());
    return ui->frmEdit;
}

void DlgVideoRecordContorl::connectEditBar()
{
    GwColor *pEdit = m_pUi->frmEdit;
    RecordControl *pControl = RecordControl::instance();
    connect(pEdit, &GwColor::redo, this, &DlgVideoRecordContorl::onRedo);
    connect(pEdit, &GwColor::undo, this, &DlgVideoRecordContorl::onUndo);
    connect(pEdit, &GwColor::startCanvs, this, &DlgVideoRecordContorl::onStartCanvas);
    connect(pEdit, &GwColor::stopCanvs, this, &DlgVideoRecordContorl::onStopCanvas);
    connect(pEdit, &GwColor::clear, this, &DlgVideoRecordContorl::onClear);
    connect(pEdit, &GwColor::sgChangeDrawPicture, this, &DlgVideoRecordContorl::onChangeDrawPicture);
    connect(pEdit, &GwColor::textEditChanged, this, &DlgVideoRecordContorl::onTextEditChanged);
    connect(pEdit, &GwColor::delShape, this, &DlgVideoRecordContorl::onDelShape);
    connect(pEdit, &GwColor::sgWhiteboardChange, pControl, &RecordControl::onWhiteboardChange);
    connect(pEdit, &GwColor::sgFocusValueChanged, pControl, &RecordControl::onFocusValueChanged,
        Qt::QueuedConnection);
    connect(pEdit, &GwColor::sgOpenFocus, pControl, &RecordControl::onOpenFocus);
    connect(pEdit, &GwColor::sgOpenFocus, this, &DlgVideoRecordContorl::onHighFocusChangedUI);
    connect(pEdit, &GwColor::sgOpenZoom, this, &DlgVideoRecordContorl::onZoomChangedUI);
}

// Tells a toolbar that was never made nothing: it has no tool, zoom or
// pop-up to drop.
void DlgVideoRecordContorl::resetEditTool()
{
    if (m_pUi->frmEdit)
        resetEditTool();
}

void DlgVideoRecordContorl::closeEditPopups(bool bFocusToo)
{
    if (!m_pUi->frmEdit)
        return;
    m_pUi->frmEdit->closeZoom();
    if (bFocusToo)
        m_pUi->frmEdit->closeFocus();
}

QWidget *DlgVideoRecordContorl::editPlace() const
{
    return m_pUi->frmEdit ? static_cast<QWidget *>(m_pUi->frmEdit) : m_pUi->frmEditStandIn;
}

// The sound, webcam and exclusion rows of the first table.
void DlgVideoRecordContorl::connectPanelRows()
{
    Ui::DlgVideoRecordContorl *ui = m_pUi;
    for (VolumeMeasureSlider *pSlider : {ui->sliderAudioVolume, ui->sliderMiroVolume})
        connect(pSlider, &QSlider::valueChanged, this, &DlgVideoRecordContorl::onVolumeSliderChanged,
            Qt::QueuedConnection);
    for (QToolButton *pMute : {ui->btnSpeaker, ui->btnSpeakerMute, ui->btnMicro, ui->btnMicroMute})
        connect(pMute, &QToolButton::clicked, this, &DlgVideoRecordContorl::onMuteClicked);
    connect(ui->btnWindowList, &QToolButton::clicked, this, &DlgVideoRecordContorl::onWindowListClicked);
}

// What the sound and webcam rows follow.
void DlgVideoRecordContorl::connectSharedObjects()
{
    connect(VolumeControl::instance(), &VolumeControl::volume, this, &DlgVideoRecordContorl::onVolumeChanged);
    connect(CameraManager::instance(), &CameraManager::canUseCamera, this, &DlgVideoRecordContorl::onCanUseCamera);
    connect(CameraManager::instance(), &CameraManager::sigCamDisconnect, this, &DlgVideoRecordContorl::onCameraLost);
}

void DlgVideoRecordContorl::connectToolTable()
{
    Ui::DlgVideoRecordContorl *ui = m_pUi;
    RecordControl *pControl = RecordControl::instance();
    if (isHighPerformance()) {
        connect(ui->btnReset, &QToolButton::clicked, pControl, &RecordControl::toggleZoom, Qt::QueuedConnection);
        connect(ui->sliderZoom, &QSlider::valueChanged, pControl, &RecordControl::setZoomScale, Qt::QueuedConnection);
    } else {
        connect(ui->sliderZoom, &QSlider::actionTriggered, this, &DlgVideoRecordContorl::onZoomSliderAction,
            Qt::QueuedConnection);
    }
    connect(ui->btnReset, &QToolButton::clicked, this, &DlgVideoRecordContorl::onZoomReset, Qt::QueuedConnection);
    for (QToolButton *pMode : {ui->btnFixedMode, ui->btnSurroundMouse, ui->btnFollowMouse})
        connect(pMode, &QToolButton::clicked, this, &DlgVideoRecordContorl::onMouseMethodChanged);
    connect(ui->labHelp, &QLabel::linkActivated, this, &DlgVideoRecordContorl::onShowMouseMethodHelpDlg);
}

void DlgVideoRecordContorl::initSoundLevels()
{
    const struct
    {
        int nType;
        QFrame *pFrame;
        VolumeMeasureSlider *pSlider;
        QToolButton *pMute;
    } rows[] = {{0, m_pUi->frmSpeaker, m_pUi->sliderAudioVolume, m_pUi->btnSpeakerMute},
        {1, m_pUi->frmMircophone, m_pUi->sliderMiroVolume, m_pUi->btnMicroMute}};
    for (const auto &row : rows) {
        float fLevel = -1;
        VolumeControl::instance()->getRecordVolume(row.nType, &fLevel);
        if (fLevel < 0) {
            row.pFrame->setEnabled(false);
        } else {
            const QSignalBlocker blocker(row.pSlider);
            row.pSlider->setValueWithTip(int(fLevel));
        }
        row.pMute->hide();
    }
}

void DlgVideoRecordContorl::initExcludeText()
{
    m_lstExcluded = *ParameterInfo::instance()->getExcludeWindows();
    updateExcludeText();
}

void DlgVideoRecordContorl::initModeTexts()
{
    const struct
    {
        QToolButton *pButton;
        const char *pszText;
        int nHotkey;
    } modes[] = {{m_pUi->btnFixedMode, QT_TR_NOOP("Fixed Mode (%1)"), 9},
        {m_pUi->btnSurroundMouse, QT_TR_NOOP("Around Mouse (%1)"), 10},
        {m_pUi->btnFollowMouse, QT_TR_NOOP("Follow Mouse (%1)"), 11}};
    for (const auto &mode : modes) {
        const QString strKey = HotkeyManage::instance()->getHotkey(mode.nHotkey).toString(QKeySequence::PortableText);
        const QString strText = tr(mode.pszText).arg(strKey);
        mode.pButton->setText(strText);
        mode.pButton->setToolTip(strText);
    }
}

// ---- Showing and hiding ----

void DlgVideoRecordContorl::showWindow()
{
    if (!m_bFloatMode) {
        setPanelFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        show();
        raiseToTop();
    } else {
        ensureFloatPanel();
        placeBesideRecordRect();
        // The floating panel is put in its place before it is shown as well:
        // a window the window manager has not placed yet can lose a move
        // made right after it is shown, and would stay where the manager
        // puts new windows.
        const QPoint ptFloat = floatPanelPlace();
        if (!m_pFloat->isVisible())
            m_pFloat->move(ptFloat);
        m_pFloat->show();
        m_bFloatAtStart = false;
        setPanelPos(ptFloat.x(), ptFloat.y(), width(), height());
    }
    RecordTray::instance()->setFloatPanelHidden(false);
}

// Where the floating panel goes: beside the recording when the recording
// starts with it, else at the bar's top-left corner.
QPoint DlgVideoRecordContorl::floatPanelPlace()
{
    if (m_bFloatAtStart) {
        // Its size is known once its layout has run.
        m_pFloat->ensurePolished();
        if (QLayout *pLayout = m_pFloat->layout())
            pLayout->activate();
        const QRect rcFloat = getFloatPanelRect();
        if (!rcFloat.isNull())
            return rcFloat.topLeft();
    }
    // Where the X server shows the bar: Qt can still hold the place the
    // window manager gave it before the bar was moved.
    return ShownPlace::of(this);
}

void DlgVideoRecordContorl::hideWindow()
{
    if (!m_bFloatMode)
        hide();
    else if (m_pFloat)
        m_pFloat->hide();
}

// A change of window flags takes the window down; an unchanged one is left
// alone so that the shown panel stays shown.
void DlgVideoRecordContorl::setPanelFlags(Qt::WindowFlags flags)
{
    if (windowFlags() != (flags | Qt::FramelessWindowHint))
        setWindowFlags(flags);
}

void DlgVideoRecordContorl::raiseToTop()
{
    raise();
    activateWindow();
}

void DlgVideoRecordContorl::onFloatClicked()
{
    hide();
    m_bFloatMode = true;
    showWindow();
}

void DlgVideoRecordContorl::onShowRecBar()
{
    // Where the floating panel is shown, which Qt's idea may not follow.
    const QPoint pt = m_pFloat ? ShownPlace::of(m_pFloat) : pos();
    if (m_pFloat)
        m_pFloat->hide();
    m_bFloatMode = false;
    m_pUi->btnFloat->setChecked(false);
    // Held on the display in use: the bar is wider than the floating panel.
    const QPoint ptBar = PanelPlacement::clampedToDisplay(
        DeviceManager::instance()->getCurDisplayRect(), QRect(pt, ShownPlace::frameOf(this).size()))
                             .topLeft();
    showWindow();
    setPanelPos(ptBar.x(), ptBar.y(), width(), height());
}

void DlgVideoRecordContorl::onTrayClicked()
{
    if (YkSettings::instance()->applicationParam("Remind/RecTray", true).toBool()) {
        YkSettings::instance()->setApplicationParam("Remind/RecTray", false);
        DlgTrayHelp help(this);
        help.setShowPos(m_pUi->btnTray->mapToGlobal(m_pUi->btnTray->rect().bottomRight()));
        help.exec();
    }
    if (m_pCanvas && m_bToolActive) {
        m_bToolActive = false;
        m_pCanvas->SetTool(0);
        resetEditTool();
    }
    m_bHiddenToTray = true;
    RecordTray::instance()->setFloatPanelHidden(true);
    hideWindow();
}

void DlgVideoRecordContorl::onIconActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::Trigger && !CountDown::instance()->isRunning())
        showWindow();
}

void DlgVideoRecordContorl::onShowRequest()
{
    if (!CountDown::instance()->isRunning())
        showWindow();
}

void DlgVideoRecordContorl::hideEvent(QHideEvent *pEvent)
{
    if (m_bHiddenToTray) {
        m_bHiddenToTray = false;
        setPanelFlags(Qt::Tool);
    }
    YkDialogBase::hideEvent(pEvent);
}

void DlgVideoRecordContorl::showEvent(QShowEvent *pEvent)
{
    if (RecordControl::instance()->isStarted()) {
        YkDialogBase::showEvent(pEvent);
        return;
    }
    placeBesideRecordRect();
    if (ParameterInfo::instance()->isHideFloatBar()) {
        QTimer::singleShot(1, this, &DlgVideoRecordContorl::onTrayClicked);
        return;
    }
    YkDialogBase::showEvent(pEvent);
}

void DlgVideoRecordContorl::keyPressEvent(QKeyEvent *)
{
    // Every key is swallowed: Esc or Enter never closes the panel.
}

bool DlgVideoRecordContorl::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    // The window list's text is elided to the button's width, which is
    // known only once it is laid out.
    if (pWatched == m_pUi->btnWindowList && pEvent->type() == QEvent::Resize)
        updateExcludeText();
    if (pEvent->type() == QEvent::Show && m_bFirstShow) {
        m_bFirstShow = false;
        QTimer::singleShot(1, this, [this] {
            if (!m_pUi->btnOther->isChecked())
                collapseToolArea(false);
        });
    }
    return YkDialogBase::eventFilter(pWatched, pEvent);
}

// ---- Tool area ----

void DlgVideoRecordContorl::setContentStyle(const QString &strStyle)
{
    m_pUi->frmContent->setProperty("style", strStyle);
    m_pUi->frmContent->setStyle(QApplication::style());
}

// The panel's least size follows the tool area at once, not only when the
// posted layout requests arrive, so that it can shrink right away.
void DlgVideoRecordContorl::relayoutNow()
{
    m_pUi->verticalLayout_2->invalidate();
    m_pUi->verticalLayout_2->activate();
    m_pUi->ykDialogExClient->updateGeometry();
    if (QLayout *pLayout = layout()) {
        pLayout->invalidate();
        pLayout->activate();
    }
}

// Hides the tool area and shrinks the panel by its height, at the panel's
// place (bFromSaved: or where it was before the area pushed it).
void DlgVideoRecordContorl::collapseToolArea(bool bFromSaved)
{
    if (m_pUi->frmStateMachineCon->isHidden())
        return; // folded already, before the panel was placed
    QPoint pt = placedPos();
    if (bFromSaved && !m_rcSaved.isNull()) {
        pt = m_rcSaved.topLeft();
        m_rcSaved = QRect();
    }
    const int nHeight = height() - m_pUi->frmStateMachineCon->height();
    m_pUi->frmStateMachineCon->hide();
    setContentStyle(QString());
    relayoutNow();
    setPanelPos(pt.x(), pt.y(), width(), nHeight);
    m_bExpanded = false;
}

void DlgVideoRecordContorl::dropActiveTool(bool bKeepPrevious)
{
    if (m_bToolActive) {
        m_bToolActive = false;
        if (m_pCanvas)
            m_pCanvas->SetTool(0);
        if (bKeepPrevious) {
            m_nPreTool = m_nCurTool;
            m_nCurTool = 0;
        }
    }
    resetEditTool();
}

void DlgVideoRecordContorl::onPageButtonClicked()
{
    auto *pSender = qobject_cast<QAbstractButton *>(sender());
    if (!pSender)
        return;
    for (QToolButton *pPage : {m_pUi->btnClock, m_pUi->btnEdit, m_pUi->btnOther})
        pPage->setChecked(false);
    closeEditPopups(true);
    RecordControl::instance()->stopAudioMeter();

    if (pSender == m_pCurPageButton && m_bExpanded) {
        if (m_pCanvas && m_bToolActive) {
            m_bToolActive = false;
            m_pCanvas->SetTool(0);
            resetEditTool();
        }
        collapseToolArea(true);
        m_pCurPageButton = pSender;
        return;
    }
    openToolArea(pSender);
    if (RecordControl::instance()->hasVideoRecorder()) {
        if (m_pWindowListMenu)
            m_pWindowListMenu->setFixedWidth(m_pUi->btnWindowList->width());
        keepInWorkArea();
        onSaveFramePos();
    }
    m_pCurPageButton = pSender;
}

void DlgVideoRecordContorl::openToolArea(QAbstractButton *pSender)
{
    if (pSender == m_pUi->btnEdit)
        editBar();
    pSender->setChecked(true);
    m_pUi->frmStateMachineCon->show();
    setContentStyle("Expand");
    m_bExpanded = true;
    relayoutNow();
    const int nLeast = minimumSizeHint().height();
    if (height() < nLeast)
        resize(width(), nLeast);
    if (pSender == m_pUi->btnEdit) {
        m_pUi->frmStateMachine->setCurrentWidget(m_pUi->pageEdit);
        QTimer::singleShot(10, this, [this] {
            showGuidDlgHelper::tryShowEditGuidDlg(editBar()->getQuitEditButton(), this);
        });
    } else if (pSender == m_pUi->btnOther) {
        m_pUi->frmStateMachine->setCurrentWidget(m_pUi->pageOther);
        dropActiveTool(true);
        RecordControl::instance()->startAudioMeter();
    } else {
        m_pUi->frmStateMachine->setCurrentWidget(m_pUi->pageTime);
        dropActiveTool(true);
    }
}

void DlgVideoRecordContorl::expandEditPage()
{
    if (m_pUi->btnEdit->isChecked())
        return;
    editBar();
    m_pUi->btnClock->setChecked(false);
    m_pUi->btnOther->setChecked(false);
    m_pUi->btnEdit->setChecked(true);
    m_pUi->frmStateMachineCon->show();
    setContentStyle("Expand");
    m_bExpanded = true;
    m_pUi->frmStateMachine->setCurrentWidget(m_pUi->pageEdit);
    QTimer::singleShot(10, this, [this] {
        showGuidDlgHelper::tryShowEditGuidDlg(editBar()->getQuitEditButton(), this);
    });
    m_pCurPageButton = m_pUi->btnEdit;
}

void DlgVideoRecordContorl::onSaveFramePos()
{
    m_ptEdit = editPlace()->pos();
    m_ptRecSegment = m_pUi->frmRecSegment->pos();
    m_ptOtherOpt = m_pUi->frmOtherOpt->pos();
}

void DlgVideoRecordContorl::onLoadFramePos()
{
    editPlace()->move(m_ptEdit);
    m_pUi->frmRecSegment->move(m_ptRecSegment);
    m_pUi->frmOtherOpt->move(m_ptOtherOpt);
}

// ---- Floating panel ----

QWidget *DlgVideoRecordContorl::floatPanel() const
{
    return m_pFloat.data();
}

void DlgVideoRecordContorl::ensureFloatPanel()
{
    if (m_pFloat)
        return;
    m_pFloat = new DlgRecFloat(nullptr);
    connect(m_pFloat, &DlgRecFloat::sgRecResume, this, &DlgVideoRecordContorl::onResumeClicked);
    connect(m_pFloat, &DlgRecFloat::sgRecPause, this, &DlgVideoRecordContorl::onPauseClicked);
    connect(m_pFloat, &DlgRecFloat::sgRecStop, this, &DlgVideoRecordContorl::onUserClickedStop);
    connect(m_pFloat, &DlgRecFloat::sgShowRecBar, this, &DlgVideoRecordContorl::onShowRecBar);
}

// ---- Hotkeys ----

void DlgVideoRecordContorl::onHotkeyPressEvent(int i)
{
    // A drawing key reaches a toolbar made by it too: made now, the toolbar
    // was not there to hear the key.
    if (!m_pUi->frmEdit && AnnotationRules::hotkeyEffect(i) != AnnotationRules::HotkeyEffect::None)
        editBar()->onHotkeyPressEvent(i);
    switch (i) {
    case 7:
        if (isVisible()) {
            hide();
            m_bFloatMode = true;
            showWindow();
        } else if (m_pFloat) {
            m_pFloat->clickFullPanel();
        }
        break;
    case 9: setMouseMode(RegionMode_Fixed, true); break;
    case 10: setMouseMode(RegionMode_AroundMouse, true); break;
    case 11: setMouseMode(RegionMode_FollowMouse, true); break;
    case 12:
        RecordControl::instance()->toggleZoom();
        onZoomReset();
        break;
    case 13:
        if (m_pUi->btnEdit->isEnabled() && (!m_pUi->frmEdit || m_pUi->frmEdit->isFileDialogClosed()))
            m_pUi->btnEdit->click();
        break;
    case 15: onUndo(); break;
    case 16: onRedo(); break;
    case 30: onDelShape(); break;
    case 31:
        if (m_pCanvas && m_bToolActive) {
            m_bToolActive = false;
            m_pCanvas->SetTool(0);
            resetEditTool();
        }
        break;
    default: break;
    }
}

// ---- Release ----

void DlgVideoRecordContorl::onRelease()
{
    Log(kTag, 1, "onRelease");
    s_bPanelReleased = true;
    m_bReleased = true;
    if (m_hTarget != 0 && scGetCaptureDisplayIndex() != m_nDisplayIndex)
        DeviceManager::instance()->setUseDisplay(m_nDisplayIndex);
    for (QObject *pShared : std::initializer_list<QObject *>{CameraManager::instance(), RecordControl::instance(),
             RecordTray::instance(), HotkeyManage::instance(), VolumeControl::instance()})
        disconnect(pShared, nullptr, this, nullptr);
    if (m_pFloat) {
        m_pFloat->hide();
        m_pFloat->deleteLater();
        m_pFloat = nullptr;
    }
    deleteLater();
    Log(kTag, 1, "end onRelease");
}
