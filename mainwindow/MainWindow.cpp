/*
 * Builds the home window, refreshes its texts on a language change, and takes the process-wide
 * services down with it. The constructor sets up the form first, since the later steps reach its
 * widgets through ui, then connects rows and menus, applies stored levels and makes the recording
 * panel ahead of use. The destructor follows an order of its own: callbacks and helpers that reach
 * into this window go first, then the services, then the form. Settings are saved earlier, when
 * the window closes.
 */
#include "mainwindow/MainWindow.h"

#include "Framework/Framework.h"
#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "Framework/ui/KeepClearPlacement.h"
#include "MirrorManage/DlgMirrorRecorder.h"
#include "MirrorManage/MirrorManager.h"
#include "Utility/Log.h"
#include "history/DecryptManager.h"
#include "history/ui/EndRecord.h"
#include "history/ui/HistoryWindowAhead.h"
#include "devices/CustomLEDFrame.h"
#include "devices/DeviceManager.h"
#include "devices/VolumeControl.h"
#include "engine/EngineApi.h"
#include "engine/EngineString.h"
#include "hotkeys/ProcessServer.h"
#include "preferences/OptionMenuManage.h"
#include "recording/panel/DlgVideoRecordContorl.h"
#include "recording/panel/PanelAhead.h"
#include "recording/ui/CountDown.h"
#include "recording/ui/DlgRecToolbar.h"
#include "recording/ui/RecToolbarHost.h"
#include "recording/core/ScreenCropCallback.h"
#include "recording/core/ScreenSelectCallback.h"
#include "recording/ui/SegmentRecordManage.h"
#include "settings/ParameterInfo.h"
#include "settings/PersetRecord.h"
#include "ui_MainWindow.h"
#include "uikit/UiKitZoom.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QStandardItemModel>
#include <QTimer>

#include <functional>

namespace {

// The skin draws pictures at twice their size; a game or window icon is
// 80 x 80 before zoom.
const QSize kTargetIconSize(80, 80);

// An unreadable picture clears the icon, so the button does not go on showing the previous one.
// Others are stretched to the zoomed square without keeping their proportions.
void setTargetIcon(QToolButton *pButton, const QString &strPath)
{
    const QSize size = UiKitZoom::zoomedSize(kTargetIconSize);
    pButton->setIconSize(size);
    QPixmap pixmap(strPath);
    if (pixmap.isNull()) {
        pButton->setIcon(QIcon());
        return;
    }
    pButton->setIcon(QIcon(pixmap.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent, Qt::WindowFlags())
    , ui(new Ui::MainWindow)
{
    ui->setupUi(this);
    UiKitZoom::zoomForm(ui->centralWidget);
    VolumeControl::instance()->initCoreAudio();
    VolumeControl::instance()->resetLevelMeter(true);
    VolumeControl::instance()->resetLevelMeter(false);
    installModeRowFilters();
    // Only as wide as it shows: the area buttons stand over the list beside it
    // (the list's place sets their row's indent).
    ui->btnUseDisplay->setSizePolicy(QSizePolicy::Fixed, ui->btnUseDisplay->sizePolicy().verticalPolicy());
    ui->cmbDisplay->installEventFilter(this);
    initPhoneEntry();
    for (QAction *pAction : ui->menuArround_the_mouse->actions())
        pAction->setData(true);
    initMenus();
    connectFormRows();
    // Registers the names HWND and CRect with Qt's type system, so that queued connections whose
    // signatures use these names can copy their arguments.
    qRegisterMetaType<ScWindow>("HWND");
    qRegisterMetaType<QRect>("CRect");
    connectDeviceRows();
    initPresetMenus();
    ui->actionOptions->setText(tr("&Preferences"));
    for (GwSwitchButton *pSwitch : {ui->btnUseDisplay, ui->btnUseWabcam, ui->btnUseAudio, ui->btnUseMic})
        pSwitch->retranslateUi();
    initDisplayList();
    applyStoredLevels();
    m_pMeterTimer = new QTimer(this);
    m_pMeterTimer->installEventFilter(this);
    storeMachineId();
    connectServiceRows();
    connectTaskServer();
    initBottomBar();
    connectLedRows();
    initEntries();
    DecryptManager::instance();
    // The callback captures this window, so it must be withdrawn before the window goes; the
    // destructor does that first.
    KeepClearPlacement::setSource([this]() { return partsKeptAbove(); });
    // The first recording's panel, made while the splash screen still shows
    // (its minimum time is spent waiting anyway).
    m_pPanelAhead = new PanelAhead([this] { return !m_bRecording && !m_pControlPanel; }, this);
    m_pPanelAhead->makeNow();
    // The second lambda turns false while a recording runs or once m_pHistoryWindow is set, so the
    // answer follows the window's state at the time of asking.
    m_pHistoryAhead = new HistoryWindowAhead([this] { return activeWindowForBoxes(); },
        [this] { return !m_bRecording && !m_pHistoryWindow; }, this);
    m_pHistoryAhead->makeWhenQuiet();
}

MainWindow::~MainWindow()
{
    // partsKeptAbove must not be called on a window that is partly torn down, so the source goes
    // before anything else.
    KeepClearPlacement::setSource(nullptr);
    delete m_pTaskTimer;
    m_pTaskTimer = nullptr;
    delete m_pTaskDialog;
    destroyAdjustBox();
    if (m_pHistoryWindow)
        m_pHistoryWindow->deleteLater();
    // Both helpers are given this window as parent and would otherwise live until the QObject base
    // destructor, when the members their lambdas read are already gone.
    delete m_pHistoryAhead;
    m_pHistoryAhead = nullptr;
    delete m_pPanelAhead;
    m_pPanelAhead = nullptr;
    if (m_pMirrorWizard) {
        m_pMirrorWizard->accept();
        delete m_pMirrorWizard;
    }
    // The process-wide services live as long as the home window: later calls
    // of their instance() create them anew.
    const std::pair<const char *, std::function<void()>> steps[] = {
        {"OptionMenuManage", &OptionMenuManage::release},
        {"CountDown", &CountDown::release},
        {"ProcessServer", &ProcessServer::release},
        {"VolumeControl",
            []() {
                // Both calls need the live instance, so they come before releaseInstance; a later
                // instance() call would create a new object.
                VolumeControl::instance()->unregisterNotifications();
                VolumeControl::instance()->releaseLevelMeters();
                VolumeControl::releaseInstance();
            }},
        {"DeviceManager", &DeviceManager::releaseInstance},
        {"PersetRecord",
            []() {
                // Saving also needs the live instance and has to precede the release.
                PersetRecord::instance()->saveCustomPresets();
                PersetRecord::release();
            }},
        {"ParameterInfo", &ParameterInfo::releaseInstance},
        {"SegmentRecordManage", &SegmentRecordManage::release},
        {"MirrorManager", &MirrorManager::release},
        {"DecryptManager", &DecryptManager::release},
    };
    for (const auto &step : steps) {
        // strcmp gives 0 on a match, so this extra line is logged just ahead of the PersetRecord
        // step.
        if (std::strcmp(step.first, "PersetRecord") == 0)
            Log("Close", 1, "Release Map");
        // Logged before the step runs: if a release hangs, the last line names the step under way.
        Log("Close", 1, "release %s", step.first);
        step.second();
    }
    // A pending selection still refers to the callback object, so it is cancelled before that
    // object is deleted.
    if (m_pScreenSelectCallback)
        scCancelScreenSelection();
    delete m_pScreenSelectCallback;
    // The bar reaches back into this window while it lives.
    delete m_pRecToolbar.data();
    delete ui;
    // changeEvent tests ui for null, so a language change arriving after this point skips the
    // deleted form.
    ui = nullptr;
    m_pAdjustBox.reset();
}

// A null argument leaves the present shell in place. The shell is not owned here: HomeShell's
// protected destructor rules out deleting it through this pointer.
void MainWindow::setMainWindowBase(HomeShell *pShell)
{
    if (pShell)
        m_pShell = pShell;
}

QWidget *MainWindow::shellWindow() const
{
    return m_pShell ? m_pShell->shellWidget() : nullptr;
}

QMenu *MainWindow::getMenuCustom() const
{
    return ui->menuCustom;
}

QMenu *MainWindow::getMenuShotMenu() const
{
    return ui->menuShotMenu;
}

QAction *MainWindow::getActionOptions() const
{
    return ui->actionOptions;
}

// ---- Construction steps ----------------------------------------------------

void MainWindow::installModeRowFilters()
{
    // The list type is spelled out because the entries are of different widget classes, from which
    // no common type could be deduced.
    for (QObject *pWatched : std::initializer_list<QObject *>{ui->frmChoseVideo, ui->frmChoseAudio,
             ui->frmChoseGame, ui->btnChoseWindow, ui->btnChoseOther, ui->menuShotMenu, ui->btnChoseWebcam,
             ui->btnChosePhone, ui->label_5, ui->btnGameMenu, ui->btnWindowMenu})
        pWatched->installEventFilter(this);
}

void MainWindow::initPhoneEntry()
{
    // The phone and webcam entries share one place in the mode row.
    const bool bNoPhone = YkProductInfo::instance()->extendParam("noHasPhone").toInt() != 0;
    // Exactly one of the two is visible: a nonzero noHasPhone shows the webcam entry, while 0 or
    // text that is no number shows the phone entry.
    ui->btnChosePhone->setVisible(!bNoPhone);
    ui->btnChoseWebcam->setVisible(bNoPhone);
}

void MainWindow::initMenus()
{
    ui->btnVideo->setMenu(ui->menuCustom);
    // One menu object serves both snapshot buttons, so a change to its entries shows on each.
    // setMenu does not take ownership.
    ui->btnSnapshot->setMenu(ui->menuShotMenu);
    ui->btnChoseSnapshot->setMenu(ui->menuShotMenu);
    ui->btnVideo->setChecked(true);
    ui->btnFullSc->setChecked(false);
    ui->actionFull_Screen->setVisible(false);
    ui->btnRecordType->setMenu(ui->menuRecordType);
}

void MainWindow::initDisplayList()
{
    // setModel does not take ownership, so the combo box is made the model's parent and deletes
    // it.
    auto *pModel = new QStandardItemModel(ui->cmbDisplay);
    // Row i stands for display i; adding or sorting rows would break that match.
    for (int i = 0; i < scGetDisplayCount(); ++i) {
        const QString strName = DeviceManager::instance()->getDisplayName(i);
        auto *pItem = new QStandardItem(strName);
        pItem->setToolTip(strName);
        pModel->appendRow(pItem);
    }
    ui->cmbDisplay->setModel(pModel);
    // Connected only once the model is in place: setting a model selects a row, which would
    // otherwise call onChangeScreen while the window is still being built.
    connect(ui->cmbDisplay, SIGNAL(currentIndexChanged(int)), this, SLOT(onChangeScreen(int)));
}

void MainWindow::applyStoredLevels()
{
    VolumeControl *pVolume = VolumeControl::instance();
    float fLevel = 0;
    // Index 0 is the system sound. Its level loses any fraction on the way to the engine: 79.6
    // becomes 79.
    pVolume->getRecordVolume(0, &fLevel);
    scSetSystemSoundVolume(int(fLevel));
    // Cleared so that the system level cannot carry over if the next call leaves the variable
    // untouched.
    fLevel = 0;
    pVolume->getRecordVolume(1, &fLevel);
    pVolume->setRecordVolume(1, fLevel);
    int nPitch = 0;
    pVolume->getMicPitch(&nPitch);
    scSetMicrophonePitch(nPitch);
}

void MainWindow::storeMachineId()
{
    char szId[260] = {};
    Framework::getMachineID(szId);
    const QString strId = QString::fromLatin1(szId);
    // Written only when it differs, so an ordinary start leaves the stored value alone.
    if (YkSettings::instance()->applicationParam("MachineID", QString()).toString() != strId)
        YkSettings::instance()->setApplicationParam("MachineID", strId);
}

void MainWindow::initBottomBar()
{
    ui->btnTask->hide();
    ui->btnTaskOff->show();
    ui->btnAudio->hide();
    ui->btnMicrophone->hide();
    // The meter numbers match the indexes in applyStoredLevels: 0 for system sound, 1 for the
    // microphone.
    ui->frmLEDAudio->setMeterType(0);
    ui->frmLEDMic->setMeterType(1);
}

// ---- Style properties -------------------------------------------------------

void MainWindow::setDefaultGameIcon(const QString &strPath)
{
    // Setting the default also replaces whatever icon the button shows at that moment.
    m_strDefaultGameIcon = strPath;
    setTargetIcon(ui->btnGameMenu, strPath);
}

void MainWindow::setDefaultWindowIcon(const QString &strPath)
{
    m_strDefaultWindowIcon = strPath;
    setTargetIcon(ui->btnWindowMenu, strPath);
}

void MainWindow::setBorderColor(const QColor &color)
{
    // Colour and width arrive in separate calls, so m_border collects them and each setter hands
    // over the whole border, with the other half as last set.
    m_border.color = color;
    ParameterInfo::instance()->setCameraBorder(m_border);
}

void MainWindow::setBorderWidth(int nWidth)
{
    m_border.width = nWidth;
    ParameterInfo::instance()->setCameraBorder(m_border);
}

void MainWindow::setElidedText(QAbstractButton *pButton, const QString &strText)
{
    // The limit is stored before zoom: 100 at a zoom of 1.5 allows 150 pixels. Text is measured in
    // this window's font, not the button's.
    const int nWidth = int(m_nBtnWatermarkWidth * YkResourceMgr::getZoomDPI());
    const QFontMetrics metrics(font());
    // With a limit of 150, text 150 pixels wide stays whole; at 151 its middle is cut out and the
    // tooltip carries the full text.
    if (metrics.horizontalAdvance(strText) > nWidth) {
        pButton->setText(metrics.elidedText(strText, Qt::ElideMiddle, nWidth));
        pButton->setToolTip(strText);
        return;
    }
    pButton->setText(strText);
    // Removes the tooltip a longer text may have left behind.
    pButton->setToolTip(QString());
}

// ---- Language, closing -----------------------------------------------------

void MainWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && ui) {
        // The target titles are names, not texts to translate: they survive
        // the text setter.
        const QString strGame = ui->lblGameName->text();
        const QString strWindow = ui->lblWindowName->text();
        ui->retranslateUi(this);
        ui->lblGameName->setText(strGame);
        ui->lblWindowName->setText(strWindow);
        // Has to follow retranslateUi, which puts the form's own texts back over those set by
        // code.
        retranslateComputedTexts();
    }
    QMainWindow::changeEvent(event);
}

// Sets again the texts that code, not the form, supplies. A new text of that kind needs a line
// here too, or it is lost or stays in the old language after a switch.
void MainWindow::retranslateComputedTexts()
{
    updateSegmentButton();
    ui->actionOptions->setText(tr("&Preferences"));
    for (GwSwitchButton *pSwitch : {ui->btnUseDisplay, ui->btnUseWabcam, ui->btnUseAudio, ui->btnUseMic})
        pSwitch->retranslateUi();
    refreshWatermarkButton();
    setPresetButtonText(PersetRecord::instance()->getCurrentPreset());
    const ScRect area = ParameterInfo::instance()->getSelectArea();
    // Right and bottom lie just outside the area, so plain differences give its size: left 100,
    // right 1380, top 50, bottom 770 reads 1280x720.
    ui->actionCurrent_area->setText(
        tr("Current area (%1x%2)").arg(area.right - area.left).arg(area.bottom - area.top));
}

// The event stays accepted, as Qt delivers it, so closing goes ahead. Settings are saved here
// while the services still exist; the destructor itself saves only the custom presets.
void MainWindow::closeEvent(QCloseEvent *event)
{
    Q_UNUSED(event);
    destroyAdjustBox();
    saveSettings();
}
