/*
 * Supplies the recording core's default answers to questions about its surroundings, and the
 * access point through which a full implementation replaces them. Callers go through instance(),
 * which picks the installed host or a built-in quiet one at every call. Folder methods work for
 * real on the settings store and the file system; boxes only log and return a fixed result, and
 * tray and statistics calls do nothing. An implementation overrides what it can do better.
 */
#include "recording/core/RecordHost.h"

#include "Framework/YkProductInfo.h"
#include "Framework/YkSettings.h"
#include "Utility/Log.h"
#include "os/WindowSystem.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {
// Null means the quiet host answers. The pointer is not owned, so whoever installed a host must
// call setInstance(nullptr) before destroying it.
RecordHost *s_pInstalled = nullptr;
// The value of QMessageBox::Ok: the recording core links no widgets.
constexpr int kMessageBoxOk = 0x00000400;

// Adds nothing; it exists because RecordHost's constructor is protected, so the base cannot be
// created directly.
class QuietRecordHost : public RecordHost
{
};

// Builds location/company/product as text only; creating the folder is left to the callers.
QString defaultFolderUnder(QStandardPaths::StandardLocation location)
{
    const YkProductInfo *pProduct = YkProductInfo::instance();
    return QStandardPaths::writableLocation(location) + "/" + pProduct->companyFullName() + "/"
        + pProduct->productNativeName(QString());
}

// Reads the stored folder, with the product's default as fallback, and creates it on each call, so
// a folder deleted in the meantime comes back. The result of mkpath is not checked: the path is
// returned even when it could not be made, and isFolderWritable can tell.
QString folderSetting(const char *key, QStandardPaths::StandardLocation location)
{
    const QString strFolder
        = YkSettings::instance()->applicationParam(key, defaultFolderUnder(location)).toString();
    QDir().mkpath(strFolder);
    return strFolder;
}

QString madeFolderUnder(QStandardPaths::StandardLocation location)
{
    const QString strFolder = defaultFolderUnder(location);
    QDir().mkpath(strFolder);
    return strFolder;
}
} // namespace

// The quiet host is built on the first call and lives until the program ends. Don't keep the
// result across a setInstance call, since it may then name the former host.
RecordHost *RecordHost::instance()
{
    static QuietRecordHost s_quiet;
    return s_pInstalled ? s_pInstalled : &s_quiet;
}

void RecordHost::setInstance(RecordHost *pHost)
{
    s_pInstalled = pHost;
}

QString RecordHost::videoFolder()
{
    return folderSetting("Path/VideoFolder", QStandardPaths::MoviesLocation);
}

// Ignores the stored setting, unlike videoFolder(), and creates the default folder.
QString RecordHost::defaultVideoFolder()
{
    return madeFolderUnder(QStandardPaths::MoviesLocation);
}

void RecordHost::setVideoFolder(const QString &strFolder)
{
    YkSettings::instance()->setApplicationParam("Path/VideoFolder", strFolder);
}

QStringList RecordHost::videoFolderHistory()
{
    return YkSettings::instance()->applicationParam("Path/VideoFolderHistory").toStringList();
}

void RecordHost::setVideoFolderHistory(const QStringList &lstFolders)
{
    YkSettings::instance()->setApplicationParam("Path/VideoFolderHistory", lstFolders);
}

QString RecordHost::screenshotsFolder()
{
    return folderSetting("Path/ScreenshotsFolder", QStandardPaths::PicturesLocation);
}

QString RecordHost::defaultScreenshotsFolder()
{
    return madeFolderUnder(QStandardPaths::PicturesLocation);
}

void RecordHost::setScreenshotsFolder(const QString &strFolder)
{
    YkSettings::instance()->setApplicationParam("Path/ScreenshotsFolder", strFolder);
}

// Tests by really creating a file, since permission flags alone don't show whether a write will
// succeed, for instance on a read-only mount.
bool RecordHost::isFolderWritable(const QString &strFolder)
{
    if (!QFileInfo(strFolder).isDir())
        return false;
    // Qt replaces XXXXXX with a unique part, so no existing file is touched; the probe is removed
    // when it goes out of scope.
    QTemporaryFile probe(strFolder + "/XXXXXX.temp");
    return probe.open();
}

// An empty path means cancelled, so with no dialog to show the caller keeps its folder.
QString RecordHost::chooseFolder(const QString &strCurrent)
{
    Q_UNUSED(strCurrent);
    return QString();
}

QString RecordHost::productFolderName()
{
    const YkProductInfo *pProduct = YkProductInfo::instance();
    return pProduct->companyFullName() + "/" + pProduct->productNativeName(QString());
}

int RecordHost::topWarning(QWidget *, const QString &strText, bool)
{
    Log("RecordHost", 1, "warning: %s", qUtf8Printable(strText));
    return kMessageBoxOk;
}

int RecordHost::errorReportBox(QWidget *, int nKind, const QString &strText)
{
    Log("RecordHost", 1, "report %d: %s", nKind, qUtf8Printable(strText));
    // 2 stands for a closed box, so a caller never takes this answer for a confirmation (1) or a
    // Retry (4).
    return 2;
}

int RecordHost::vadEnableRequest(QWidget *)
{
    // Anything but 1 means not accepted, so the quiet host never agrees to switch the speaker.
    return 0;
}

void RecordHost::warning(QWidget *, const QString &strText)
{
    Log("RecordHost", 1, "warning: %s", qUtf8Printable(strText));
}

void RecordHost::openSoundSettings()
{
}

int RecordHost::audioErrorClass(bool, bool)
{
    // Class 5 is "other": no device is examined here, so no specific cause can be given.
    return 5;
}

void RecordHost::sendEvent(int, const QString &, const QString &)
{
}

void RecordHost::sendEventById(int)
{
}

void RecordHost::writeFailureReport(const QString &strLabel)
{
    Log("RecordHost", 1, "failure report: %s", qUtf8Printable(strLabel));
}

void RecordHost::trayRecording(bool)
{
}

void RecordHost::trayPaused()
{
}

void RecordHost::trayResumed()
{
}

void RecordHost::trayStopped()
{
}

void RecordHost::trayFloatPanel(bool)
{
}

void RecordHost::trayFloatPanelEntries(bool)
{
}

void RecordHost::restoreWindow(quint64 hWindow)
{
    // The window manager brings it back as it was (maximised when it was).
    WindowSystem::instance()->activate(WId(hWindow));
}

QString RecordHost::defaultFontFamily()
{
    return QGuiApplication::font().family();
}

void RecordHost::copyImageToClipboard(const QString &strPath)
{
    // The clipboard is checked first because it can be missing, for example without a GUI
    // application.
    if (QGuiApplication::clipboard())
        QGuiApplication::clipboard()->setImage(QImage(strPath));
}
