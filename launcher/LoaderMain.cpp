#include "launcher/LoaderMain.h"

#include "launcher/LoaderStatistics.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>
#include <QTime>
#include <memory>

// Qt's debug output of the launcher: quiet unless asked for with
// QT_LOGGING_RULES="tessaryn.loader.debug=true", so a start from a terminal
// prints nothing there.
Q_LOGGING_CATEGORY(lcLoader, "tessaryn.loader", QtInfoMsg)

namespace {

const char *const kCategory = "main_application_loader";
const char *const kMainLibraryName = "/libmain.so";

using MainEntryFn = int (*)(int, char **);

void loaderEvent(const char *action)
{
    statisticsCoreEvent(kCategory, action, "", 0);
}

QFile *g_pDebugLogFile = nullptr;

QString debugLogFolder()
{
    return qEnvironmentVariable("TESSARYN_MAINLOG");
}

int callMainEntry(QLibrary &mainLib, int &argc, char **argv)
{
    auto entry = reinterpret_cast<MainEntryFn>(mainLib.resolve("main_entry"));
    if (!entry) {
        loaderEvent("main_entry_null");
        return kMainLibraryMissing;
    }
    loaderEvent("main_entry_start");
    int result = entry(argc, argv);
    loaderEvent("main_entry_end");
    if (result != kRestartRequest)
        return result;
    // The new copy starts clean: none of this run's arguments are handed on.
    if (QProcess::startDetached(QCoreApplication::applicationFilePath(), QStringList()))
        return kRestarted;
    writeDebugLog("restart failed: " + QCoreApplication::applicationFilePath());
    return result;
}

} // namespace

bool isStatisticsTestMode()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation) + "/gac_use_testid";
    writeDebugLog("use qsDefDir = " + folder);
    return QFileInfo(folder).isDir();
}

void writeDebugLog(const QString &message)
{
    qCDebug(lcLoader).noquote() << message;
    const QString folder = debugLogFolder();
    if (folder.isEmpty() || !QFileInfo::exists(folder))
        return;
    if (!g_pDebugLogFile) {
        g_pDebugLogFile = new QFile(folder + "/log.txt");
        if (!g_pDebugLogFile->open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
    }
    if (!g_pDebugLogFile->isOpen())
        return;
    const QString line = QString("[%1], [%2]").arg(QTime::currentTime().toString("hh:mm:ss"), message);
    g_pDebugLogFile->write(line.toUtf8() + "\n");
    g_pDebugLogFile->flush();
}

int loaderMain(int &argc, char **argv)
{
    const bool testMode = isStatisticsTestMode();
    statisticsInitialize(statisticsCredential(testMode));
    loaderEvent("start");

    // The windows paint without OpenGL. On X11 Qt would otherwise load the
    // whole OpenGL stack (with a software renderer, a large compiler library)
    // when the first window is made, which slows start-up by a third of its
    // work; the splash program inherits the choice. A value the user set
    // is kept.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    auto app = std::make_unique<QApplication>(argc, argv);
    auto mainLib = std::make_unique<QLibrary>(QCoreApplication::applicationDirPath() + kMainLibraryName);

    loaderEvent("load");
    int result = kMainLibraryMissing;
    if (mainLib->load()) {
        loaderEvent("load_success");
        result = callMainEntry(*mainLib, argc, argv);
    } else {
        loaderEvent("load_fail");
        qWarning().noquote() << "main library not loaded:" << mainLib->errorString();
    }

    loaderEvent("end");
    // The events are in their local file once written; closing waits for a
    // write still under way (bounded by the library).
    statisticsClose();
    // Destroying the QLibrary object leaves the main library loaded: objects
    // it created may still be torn down with the application object.
    mainLib.reset();
    app.reset();
    return result;
}
