#include "app/LogFiles.h"

#include "Framework/YkSettings.h"
#include "Utility/Log.h"
#include "app/Utils.h"
#include "history/editwrapper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// A numbered family of logs in the logs folder: name0.log up to name9.log.
void appendNumberedLogs(YkSettings *pSettings, const QString &strLogs, const char *pszName)
{
    for (int i = 0; i < 10; ++i)
        pSettings->appendLogPath(strLogs + QString("/%1%2.log").arg(pszName).arg(i));
}


// Earlier versions passed the picture of a pinned screenshot through this
// file in the logs folder and left it there.
void removeLeftPinPicture(const QString &strLogs)
{
    const QString strPicture = strLogs + "/paintToScreen.png";
    const QFileInfo info(strPicture);
    if ((info.isFile() || info.isSymLink()) && QFile::remove(strPicture))
        Log("MAIN", 1, "removed %s, a copy of a pinned screenshot", qUtf8Printable(strPicture));
}
} // namespace

// Crash dumps are not written on this system (a crash leaves a core file
// with the system's own handler), so only logs are registered.
void setupLogFiles()
{
    const QString mainLog = QDir::toNativeSeparators(getMainLogFile());
    SetLogfile(mainLog.toLocal8Bit().constData());
    SetLogLevel(1);

    YkSettings *settings = YkSettings::instance();
    settings->appendLogPath(mainLog);
    settings->appendLogPath(QDir::toNativeSeparators(getTaskLogFile()));
    const QString logs = QDir::toNativeSeparators(getLogFolder());
    appendNumberedLogs(settings, logs, "Screencast");
    if (editwrapper::hasEdit())
        appendNumberedLogs(settings, logs, "Editorcore");
    removeLeftPinPicture(getLogFolder());
}
