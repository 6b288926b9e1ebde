#include "app/AppStartup.h"

#include "Framework/Framework.h"
#include "Framework/YKGA.h"
#include "Framework/YkLumvey.h"
#include "Framework/ui/YkMainWindowBase.h"
#include "Framework/ui/YkMessageBox.h"
#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "Framework/ui/YkSingleInstance.h"
#include "Utility/Log.h"
#include "app/CEIPWrapper.h"
#include "app/DataFolderMove.h"
#include "app/LogFiles.h"
#include "app/QtMessageRoute.h"
#include "app/AppCameraHost.h"
#include "app/AppMirrorHost.h"
#include "app/AppOutreachHost.h"
#include "app/AppRecordHost.h"
#include "app/MainWindowBase.h"
#include "app/SplashArguments.h"
#include "app/TerminationWatcher.h"
#include "app/Utils.h"
#include "engine/EngineApi.h"
#include "engine/EngineString.h"
#include "history/HistoryFileUtils.h"
#include "screenshot/DlgSnapshot.h"

#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QIcon>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <cstdio>
#include <dlfcn.h>

#include "app/TaskConnection.h"
#include "devices/DeviceManager.h"
#include "devices/DeviceNotifies.h"
#include "history/editwrapper.h"
#include "os/DesktopComposition.h"
#include "os/DesktopLinkRouter.h"
#include "outreach/FeedBackDialog.h"
#include "outreach/DownloadInstallThread.h"
#include "outreach/UpdataXmlThread.h"
#include "outreach/FeedbackPlaces.h"
#include "outreach/OutreachHost.h"
#include "recording/ui/CountDown.h"
#include "recording/ui/RecordControl.h"
#include "recording/ui/SegmentRecordManage.h"
#include "settings/PersetRecord.h"
#include "settings/ui/PersetMenuView.h"
#include "uikit/DlgGuide.h"
#include "uikit/DlgSkinChoose.h"

namespace {

const int kSplashMinimumMs = 2700;
const int kProgramWidth = 1103;
const int kProgramHeight = 700;
// After the start, once the home window has settled, and after the end of
// a recording.
const int kPrepareShotMs = 2000;
// How often the end of a recording is looked for meanwhile.
const int kQuietLookMs = 500;

// The screenshot hotkey's first press shows the selection as soon as the
// later ones do: what a process's first shot builds is made meanwhile, once
// no recording has been started or run for a while. Made while a recording
// starts, its work on the GUI thread and the X server's added to the
// start's (a recording started soon after the program doubled its longest
// stall on two busy processors).
// A start asked for by the hotkey comes half a second after the key: the
// steps stop at the key, not at the start, and begin again once quiet.
void prepareShotWhenQuiet(MainWindowBase *pShell, int nQuietMs)
{
    QTimer::singleShot(kQuietLookMs, pShell, [pShell, nQuietMs] {
        const auto quiet = [pShell] { return !pShell->isRecordingBusy() && !pShell->isRecordingStarting(); };
        const int nQuiet = quiet() ? nQuietMs + kQuietLookMs : 0;
        if (nQuiet < kPrepareShotMs) {
            prepareShotWhenQuiet(pShell, nQuiet);
            return;
        }
        DlgSnapshot::prepareAhead(
            [pShell](bool bDone) {
                if (!bDone)
                    prepareShotWhenQuiet(pShell, 0);
            },
            quiet);
    });
}

// Said when the desktop has no program for a help page, a link or a folder:
// otherwise the click would do nothing at all.
void tellNoProgram(const QUrl &url)
{
    QString strText;
    if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isDir()) {
        strText = QCoreApplication::translate("AppStartup",
            "The folder could not be opened: no file manager was found to show it.\n\nThe folder is:\n%1")
                      .arg(QDir::toNativeSeparators(url.toLocalFile()));
    } else if (url.isLocalFile()) {
        strText = QCoreApplication::translate("AppStartup",
            "The file could not be opened: no program was found to show it.\n\nThe file is:\n%1")
                      .arg(QDir::toNativeSeparators(url.toLocalFile()));
    } else if (url.scheme().toLower() == "mailto") {
        strText = QCoreApplication::translate("AppStartup",
            "No mail program was found to write the mail.\n\nThe address is:\n%1")
                      .arg(url.path());
    } else {
        strText = QCoreApplication::translate("AppStartup",
            "The page could not be opened: no web browser was found to show it.\n\nThe address is:\n%1")
                      .arg(url.toString());
    }
    Log("MAIN", 1, "no program opened %s; the user is told", qUtf8Printable(url.toString()));
    YkMessageBox::warning(QApplication::activeWindow(), YkProductInfo::instance()->productName(), strText);
}

void frameworkLogCallback(const char *text)
{
    Log("Framework", 1, "%s", text ? text : "");
}

QString tr(const char *text)
{
    return QCoreApplication::translate("Tessaryn_Main", text);
}

QVariant setting(const QString &key, const QVariant &defaultValue)
{
    return YkSettings::instance()->applicationParam(key, defaultValue);
}

void setSetting(const QString &key, const QVariant &value)
{
    YkSettings::instance()->setApplicationParam(key, value);
}

bool isFontInstalled(const QString &family)
{
    for (const QString &installed : QFontDatabase().families()) {
        if (installed.compare(family, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString currentSkin()
{
    return YkSettings::instance()->currentSkin(YkProductInfo::instance()->defaultSkin());
}

// The crash-report library's pipe, when that library is already in the process.
const char16_t *crashReportPipeName()
{
    void *library = dlopen("libDorrick.so", RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
        return nullptr;
    using PipeNameFn = const char16_t *(*)();
    auto pipeName = reinterpret_cast<PipeNameFn>(dlsym(library, "getIPCPipeName"));
    const char16_t *name = pipeName ? pipeName() : nullptr;
    dlclose(library);
    return name;
}

// The device manager, with the shell's computer restart handed to it.
CDeviceNotifies *deviceNotifies()
{
    DeviceManager::setRestartComputer([] { restartComputer(); });
    return DeviceManager::instance()->getDeviceNotifies();
}

QString engineResourceFolder()
{
    const QString appDir = QCoreApplication::applicationDirPath();
    QString folder = appDir + "/Resource/" + currentSkin();
    if (!QFileInfo(folder).isDir())
        folder = appDir + "/Resource";
    return QDir::toNativeSeparators(folder);
}

} // namespace

AppStartup::AppStartup(int argc, char **argv)
    : m_nArgc(argc)
    , m_ppArgv(argv)
{
}

AppStartup::~AppStartup() = default;

int AppStartup::run()
{
    // A request to end that arrives during start-up ends the event loop as
    // soon as it runs, so that the teardown still happens.
    m_pTermination = std::make_unique<TerminationWatcher>();
    // The log file's path is known once the framework is up: its first lines
    // wait for it instead of going to the terminal.
    HoldLogLines();
    routeQtMessagesToLog();
    Framework::init(0, m_nArgc, m_ppArgv);
    refreshTrayIconArea();
    Framework::m_pLog = &frameworkLogCallback;
    if (Framework::isAppUsedToPopUrl())
        return 0;
    if (!hasProductIdentity()) {
        quitFrameworkEarly();
        return kResultNoProductIdentity;
    }
    m_switches = StartupSwitches::parse(m_nArgc, m_ppArgv);
    if (m_switches.bHasTask && !m_switches.bRestart && relaunchForTask())
        return 0;
    if (refuseSecondInstance())
        return 0;
    prepareFrameworkLevel();
    if (!Framework::forceUpdatedCheck(nullptr)) {
        quitFrameworkEarly();
        return 0;
    }
    editwrapper::initLib();
    DataFolderMove::moveOldProductFolder();
    setupLogFiles();
    if (m_bRelaunchFailed)
        Log("MAIN", 1, "relaunch for the task failed; it runs in this process");
    chooseFont();
    startSplash();
    YkResourceMgr::instance()->setCurrentSkin(currentSkin());
    applyFont();
    Log("g_pCEIPWrapper", 1, "%s", m_switches.strDValue.toLocal8Bit().constData());
    YKGA::instance()->startService(4);
    YKGA::instance()->startOneceTimeCheck();
    connectServiceHooks();
    PersetMenuView::install();
    if (setting("MainQuit", false).toBool()) {
        setSetting("MainQuit", false);
        CEIPWrapper::instance()->sendEvent(0, "launchbehavior", "main_lastquit", QString(), 0);
    }
    if (!editwrapper::initCore())
        CEIPWrapper::instance()->sendEvent(0, "launchbehavior", "zuv_corefail", QString(), 0);
    initEngine();
    RecordControl::removeUnfinishedRecording();
    static AppRecordHost s_recordHost;
    RecordHost::setInstance(&s_recordHost);
    HistoryFileUtils::removeUnfinishedEdits(s_recordHost.videoFolder());
    static AppCameraHost s_cameraHost;
    CameraHost::setInstance(&s_cameraHost);
    static AppMirrorHost s_mirrorHost;
    MirrorHost::setInstance(&s_mirrorHost);
    static AppOutreachHost s_outreachHost;
    OutreachHost::setInstance(&s_outreachHost);
    int result = 0;
    {
        MainWindowBase shell(nullptr);
        shell.setLargeIcon(YkResourceMgr::instance()->applicationLargeIconPath());
        showShell(shell);
        result = runShell(shell);
    }
    teardown();
    return result;
}

// Services that lower libraries reach through hooks: the preset store's
// statistics events (named and numbered), the guides' "contact us" link,
// which opens the feedback form, and the folders the feedback bundle reads.
void AppStartup::connectServiceHooks()
{
    PersetRecord::setEventSender(
        [](int type, const QString &category, const QString &action, const QString &label, int value) {
            CEIPWrapper::instance()->sendEvent(type, category, action, label, value);
        });
    PersetRecord::setEventIdSender([](int id) { CEIPWrapper::instance()->sendEventById(id); });
    DlgGuide::setFeedbackOpener([](QWidget *parent) {
        FeedBackDialog dialog(parent);
        dialog.exec();
    });
    FeedbackPlaces places;
    places.strLogFolder = getLogFolder();
    places.strMainLog = getMainLogFile();
    places.strTaskLog = getTaskLogFile();
    places.strFeedbackProgram = QCoreApplication::applicationDirPath() + "/Feedback";
    FeedbackPlaces::set(places);
    DesktopLinkRouter::install(&tellNoProgram);
}

// The product's identity names the folders of the user's presets and files:
// without it (an unreadable or broken product file beside the program) the
// program would start on other, empty folders. It stops instead.
bool AppStartup::hasProductIdentity()
{
    const YkProductInfo *product = YkProductInfo::instance();
    if (!product->GUID(QString()).trimmed().isEmpty())
        return true;
    const QString path = QDir::toNativeSeparators(product->filePath());
    Log("MAIN", 1, "no product identity in %s; not starting", qUtf8Printable(path));
    std::fprintf(stderr, "Tessaryn: no product identity in %s; not starting\n", qUtf8Printable(path));
    YkMessageBox::warning(nullptr, product->productName(QString()),
        tr("The program's files are incomplete: %1 cannot be read or names no product. "
           "Please build or install the program again.")
            .arg(path),
        QMessageBox::Ok, QMessageBox::NoButton, QMessageBox::Cancel, false);
    return false;
}

// A scheduled task always runs in a relaunched process that carries
// "-Restart". When that relaunch cannot be started, the task runs here.
bool AppStartup::relaunchForTask()
{
    YkSingleInstance::release();
    Framework::uninit();
    QStringList arguments = m_switches.lstArguments;
    arguments << "-Restart";
    if (shellExecuteAsAdmin(QCoreApplication::applicationFilePath(), arguments, false, false))
        return true;
    Framework::init(0, m_nArgc, m_ppArgv);
    Framework::m_pLog = &frameworkLogCallback;
    m_bRelaunchFailed = true;
    m_switches.bRestart = true;
    return false;
}

bool AppStartup::refuseSecondInstance()
{
    if (YkSingleInstance::instance()->isAppRunnabled())
        return false;
    if (m_switches.bHasTask)
        sendTaskToRunningInstance(m_switches.strTask);
    quitFrameworkEarly();
    return true;
}

void AppStartup::quitFrameworkEarly()
{
    YkSingleInstance::release();
    Framework::uninit();
}

void AppStartup::prepareFrameworkLevel()
{
    Framework::setAboutIcnShow(false);
    YkResourceMgr *resources = YkResourceMgr::instance();
    QApplication::setWindowIcon(QIcon(resources->applicationIconPath()));
    resources->setProgramWidth(kProgramWidth);
    resources->setProgramHeight(kProgramHeight);
    resources->setCurrentLanguage(
        YkSettings::instance()->currentLanguage(YkProductInfo::instance()->defaultLanguage()));
}

void AppStartup::chooseFont()
{
    const YkProductInfo *product = YkProductInfo::instance();
    QString family = product->extendParam("fontFamily", YkResourceMgr::instance()->currentLanguage());
    if (family.isEmpty())
        return;
    if (!isFontInstalled(family)) {
        family = product->extendParam("fontFamily", "en");
        if (family.isEmpty() || !isFontInstalled(family)) {
            Log("MAIN", 1, "config font not exit, use sys font!!!");
            return;
        }
    }
    m_strFontFamily = family;
}

void AppStartup::startSplash()
{
    YkLumvey colours;
    SplashArguments splash;
    splash.strLanguage = YkResourceMgr::instance()->currentLanguage();
    splash.dZoom = YkResourceMgr::getZoomDPI();
    splash.dBaseZoom = YkResourceMgr::getBaseZoomDPI();
    splash.strMessageColor = colours.MessageColor();
    splash.strVersionColor = colours.VersionColor();
    splash.strVersion = YkProductInfo::instance()->productVersion(QString());
    splash.strFontFamily = m_strFontFamily;
    const QStringList arguments = splash.build();
    if (m_switches.bAutoRun)
        return;
    m_pSplash = new QProcess;
    m_pSplash->start(QCoreApplication::applicationDirPath() + "/Lumvey", arguments, QIODevice::ReadWrite);
    m_timerSplash.start();
    Log("MAIN", 1, "splash started");
}

void AppStartup::applyFont()
{
    if (m_strFontFamily.isEmpty())
        return;
    QFont font = QApplication::font();
    const float size = float(YkResourceMgr::getZoomDPI() * 10 / YkResourceMgr::getBaseZoomDPI());
    font.setPointSize(int(size));
    font.setFamily(m_strFontFamily);
    QApplication::setFont(font);
    QToolTip::setFont(font);
}

// Screen recording on X11 reads the screen whether or not a compositing
// manager runs, so a session without one is reported to the statistics and
// logged, but the user is not warned or asked to change anything.
void AppStartup::checkDesktopComposition()
{
    const bool enabled = DesktopComposition::instance()->isEnabled();
    CEIPWrapper::instance()->sendEvent(
        1, "c_baseinfo", "a_dwm_composition", enabled ? "Enabled" : "NotEnabled", 0);
    if (enabled)
        return;
    // The capture mode stays the user's: each recording falls back from a
    // mode the desktop cannot serve on its own (and logs it).
    Log("ChangeAero", 1, "DwmEnabled: %d", 0);
}

void AppStartup::initEngine()
{
    char16_t logFolder[kScFilePathLen];
    toEngineString(QDir::toNativeSeparators(QFileInfo(getMainLogFile()).absolutePath()), logFolder);
    checkDesktopComposition();
    char16_t resourceFolder[kScFilePathLen];
    toEngineString(engineResourceFolder(), resourceFolder);
    const int initResult
        = scInit(logFolder, resourceFolder, deviceNotifies(), crashReportPipeName(), 0, kScInterfaceVersion);
    Log("MAIN", 1, "scInit: %d", initResult);
    if (initResult != 0) {
        CEIPWrapper::instance()->sendEvent(1, "c_recorderbehavior", "scinit_failed", QString(), 0);
        YkMessageBox::warning(nullptr, YkProductInfo::instance()->programName(QString()),
            tr("Detected that Display Driver is abnormal. The program can only record audio "
               "not video. Please install or update Display Driver and try again. You also can "
               "update the computer system to try to solve the problem."),
            QMessageBox::Ok, QMessageBox::NoButton, QMessageBox::Cancel, false);
    }
    CEIPWrapper::instance()->sendEvent(
        1, "c_baseinfo", "a_use_performance", scIsHighPerformanceMode() != 0 ? "High" : "Low", 0);
    scExcludeOwnWindows(0);
    Framework::startService();
    Log("brand", 1, "%s", YkProductInfo::instance()->brand().toUtf8().constData());
    Log("productVersion", 1, "%s", YkProductInfo::instance()->productVersion(QString()).toUtf8().constData());
}

void AppStartup::waitForSplash()
{
    const qint64 elapsed = m_timerSplash.isValid() ? m_timerSplash.elapsed() : 0;
    const qint64 remaining = kSplashMinimumMs - elapsed;
    if (remaining > 0)
        QThread::msleep(static_cast<unsigned long>(remaining));
    if (m_pSplash) {
        m_pSplash->kill();
        m_pSplash->waitForFinished(1000);
        m_pSplash->deleteLater();
        m_pSplash = nullptr;
    }
}

void AppStartup::showShell(MainWindowBase &shell)
{
    // Sized to the home window first, so that centring places the whole
    // window; sized, placed and given its X window while the splash's
    // minimum time runs, so that only the showing is left after it.
    shell.adjustSize();
    shell.loadDefaultWindowPos(0, 0, true);
    shell.winId();
    waitForSplash();
    shell.show();
    Log("MAIN", 1, "shell window shown");
    CEIPWrapper::instance()->sendEvent(2, "main_entry", "main_window_show", QString(), 0);
}

int AppStartup::runShell(MainWindowBase &shell)
{
    if (DeviceManager::instance()->checkVadRebootPending(&shell))
        return 0;
    if (setting("mini", false).toBool())
        QTimer::singleShot(10, &shell, &MainWindowBase::switchToMiniMode);
    Log("mainregister", 1, "startTime:%s",
        qUtf8Printable(QDateTime::currentDateTime().toString(Qt::TextDate)));
    if (YkProductInfo::instance()->brand() == "Pembo")
        CEIPWrapper::instance()->sendBaseInfo();
    if (m_switches.bAutoRun)
        shell.hide();
    YkSingleInstance::instance()->setTopLevelWidget(&shell);
    const QString previewUrl = YkProductInfo::instance()->extendParam("previewPostUrl", QString()).trimmed();
    if (!previewUrl.isEmpty())
        QDesktopServices::openUrl(QUrl(previewUrl));
    shell.initDefaultMode();
    if (m_switches.bHasTask)
        shell.runTaskByName(m_switches.strTask);
    QCoreApplication::processEvents();
    Log("mainregister", 1, "endTime:%s", qUtf8Printable(QDateTime::currentDateTime().toString(Qt::TextDate)));
    shell.showModeGuide(false);
    shell.setAppEventLoopStarted();
    prepareShotWhenQuiet(&shell, 0);
    QGuiApplication::setQuitOnLastWindowClosed(false);
    if (!setting("SkinChoose", false).toBool() && !m_switches.bAutoRun
        && YkResourceMgr::instance()->installSkins().size() >= 2) {
        DlgSkinChoose chooser(&shell);
        shell.connectSkinChooser(&chooser);
        chooser.exec();
    }
    setSetting("SkinChoose", true);
    if (!m_switches.bHasTask) {
        if (setting("restartGame", false).toBool())
            shell.startGamePreset();
        else
            shell.startDefaultPreset();
    }
    QCoreApplication::processEvents();
    const int result = m_pTermination->isRequested() ? 0 : QApplication::exec();
    Log("MAIN", 1, "event loop ended: %d", result);
    setSetting("bFirst", false);
    return result;
}

void AppStartup::teardown()
{
    // The windows are gone: a start from now on opens the program anew
    // rather than asking this one, which is on its way out, to come forward.
    YkSingleInstance::release();
    DesktopLinkRouter::uninstall();
    YKGA::instance()->stopService();
    PersetRecord::setEventSender(nullptr);
    PersetRecord::setViewFactory(nullptr);
    PersetRecord::setEventIdSender(nullptr);
    // The recorders go before the engine does.
    RecordControl::release();
    CountDown::release();
    SegmentRecordManage::release();
    RecordHost::setInstance(nullptr);
    CameraHost::setInstance(nullptr);
    // Workers still waiting on an installer end on their own; a feed refresh
    // waiting on a slow server is cut (its libraries go with the process).
    DownloadInstallThread::releaseAll();
    UpdataXmlThread::stopRefresh(3000);
    OutreachHost::setInstance(nullptr);
    CEIPWrapper::release();
    setSetting("MainQuit", false);
    Log("Close", 1, "Uninit Core");
    scUninit();
    Log("Close", 1, "Uninited Core");
    refreshTrayIconArea();
    editwrapper::uninitCore();
    Log("Close", 1, "Uninited editwrapper");
    Framework::uninit();
    Log("Close", 1, "Uninited Framework");
}
