/*
 * Gives the recording code access to the program's folders, message boxes, statistics and tray
 * icon. Most calls go straight to a free function or a shared object, and the class holds no data
 * between them. Several methods bear the same name as the free function they call, so the leading
 * :: matters there. Opening the sound settings and writing the failure report are the parts with
 * steps of their own.
 */
#include "app/AppRecordHost.h"

#include "Framework/YkProductInfo.h"
#include "Utility/Log.h"
#include "app/CEIPWrapper.h"
#include "app/Utils.h"
#include "app/YkSystemTrayIcon.h"
#include "devices/VadEnableRequestDlg.h"
#include "outreach/FeedBackDialog.h"

#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QTextStream>

QString AppRecordHost::videoFolder()
{
    return getVideoFolder();
}

QString AppRecordHost::defaultVideoFolder()
{
    return getDefaultVideoFolder();
}

// The :: picks the free function; the bare name would find this method and call itself without
// end.
void AppRecordHost::setVideoFolder(const QString &strFolder)
{
    ::setVideoFolder(strFolder);
}

QStringList AppRecordHost::videoFolderHistory()
{
    return getVideoFolderHistory();
}

void AppRecordHost::setVideoFolderHistory(const QStringList &lstFolders)
{
    ::setVideoFolderHistory(lstFolders);
}

QString AppRecordHost::screenshotsFolder()
{
    return getScreenshotsFolder();
}

QString AppRecordHost::defaultScreenshotsFolder()
{
    return getDefaultScreenshotsFolder();
}

void AppRecordHost::setScreenshotsFolder(const QString &strFolder)
{
    ::setScreenshotsFolder(strFolder);
}

bool AppRecordHost::isFolderWritable(const QString &strFolder)
{
    return ::isFolderWritable(strFolder);
}

QString AppRecordHost::chooseFolder(const QString &strCurrent)
{
    // Cancelling gives an empty string, so the caller must test for it before using the folder. A
    // chosen link is returned as the link's own path, not its target.
    return QFileDialog::getExistingDirectory(nullptr, QObject::tr("Select Output Folder"), strCurrent,
        QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
}

int AppRecordHost::topWarning(QWidget *pParent, const QString &strText, bool bWithCancel)
{
    return ::topWarning(pParent, strText, bWithCancel);
}

int AppRecordHost::errorReportBox(QWidget *pParent, int nKind, const QString &strText)
{
    return showErrorReportBox(pParent, nKind, strText);
}

int AppRecordHost::vadEnableRequest(QWidget *)
{
    // Asked without a parent, so that it stands on its own above the
    // recording's windows.
    VadEnableRequestDlg dialog(nullptr);
    // Closing the dialog without accepting counts as a refusal and gives 0.
    return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

// Shown without a cancel choice, so there is no answer to pass back.
void AppRecordHost::warning(QWidget *pParent, const QString &strText)
{
    ::topWarning(pParent, strText, false);
}

void AppRecordHost::openSoundSettings()
{
    // The desktop's sound settings, when one of the usual ones is installed.
    for (const char *program : {"pavucontrol", "gnome-control-center", "systemsettings5"}) {
        // Only gnome-control-center needs an argument, which opens it at its sound page; the other
        // two start without one.
        const QStringList arguments = QString(program) == "gnome-control-center" ? QStringList{"sound"}
                                                                                 : QStringList();
        // The first program that starts ends the search. The call neither waits for it nor asks
        // for elevation.
        if (shellExecuteAsAdmin(program, arguments, false, false))
            return;
    }
    // Reached only when none of the three could be started; the user gets no message, just this
    // log entry.
    Log("RecordControl", 1, "no sound settings program found");
}

int AppRecordHost::audioErrorClass(bool bSystemSound, bool bMicrophone)
{
    return getAudioErrCode(bSystemSound, bMicrophone);
}

void AppRecordHost::sendEvent(int nType, const QString &strAction, const QString &strLabel)
{
    // Uses the same fixed category and zero value as the camera host, so events from both are
    // counted together.
    CEIPWrapper::instance()->sendEvent(nType, "c_recorderbehavior", strAction, strLabel, 0);
}

void AppRecordHost::sendEventById(int nId)
{
    CEIPWrapper::instance()->sendEventById(nId);
}

QString AppRecordHost::defaultFontFamily()
{
    return getDefaultFontFamily();
}

void AppRecordHost::writeFailureReport(const QString &strLabel)
{
    // Kept beside the logs, where the feedback form picks it up when the
    // user chooses to send one. The automatic report goes only for the one
    // brand that sends it, and only to an address its product file sets.
    FeedBackDialog::sendErrorReport(strLabel);
    QFile file(getLogFolder() + "/failure_report.log");
    // Append creates the file when it is missing and keeps earlier reports. A failure to open it
    // costs only this line in the file, since the call to sendErrorReport has already been made.
    if (!file.open(QIODevice::Append | QIODevice::Text)) {
        Log("RecordControl", 1, "failure report not written: %s", qUtf8Printable(file.errorString()));
        return;
    }
    // The temporary stream writes out its buffer when it is destroyed at the end of this
    // statement, while the file is still open. Each report is one line: time, product name, label.
    QTextStream(&file) << QDateTime::currentDateTime().toString(Qt::ISODate) << " "
                       << YkProductInfo::instance()->productName() << " " << strLabel << "\n";
}

void AppRecordHost::trayRecording(bool bVideo)
{
    YkSystemTrayIcon::instance()->setRecordingState(bVideo);
}

void AppRecordHost::trayPaused()
{
    YkSystemTrayIcon::instance()->setPausedState();
}

void AppRecordHost::trayResumed()
{
    YkSystemTrayIcon::instance()->setResumedState();
}

void AppRecordHost::trayStopped()
{
    YkSystemTrayIcon::instance()->setStoppedState();
}

// Goes through the tray icon's signals, so the panel's show and hide follow the same path as the
// tray entries. A panel not connected to them does not react.
void AppRecordHost::trayFloatPanel(bool bShow)
{
    if (bShow)
        emit YkSystemTrayIcon::instance()->showFloatTriggered();
    else
        emit YkSystemTrayIcon::instance()->hideFloatTriggered();
}

void AppRecordHost::trayFloatPanelEntries(bool bVisible)
{
    YkSystemTrayIcon::instance()->setFloatPanelActionsVisible(bVisible);
}
