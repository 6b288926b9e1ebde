#include "app/LogFiles.h"

#include "Framework/YkProductInfo.h"
#include "Framework/YkSettings.h"
#include "Utility/Log.h"
#include "app/Utils.h"

#include <QDir>

void setupLogFiles()
{
    const QString mainLog = QDir::toNativeSeparators(getMainLogFile());
    SetLogfile(mainLog.toLocal8Bit().constData());
    SetLogLevel(1);

    YkSettings *settings = YkSettings::instance();
    settings->appendLogPath(mainLog);
    settings->appendLogPath(QDir::toNativeSeparators(getTaskLogFile()));
    const QString logs = QDir::toNativeSeparators(getLogFolder());
    for (int i = 0; i < 10; ++i)
        settings->appendLogPath(logs + QString("/Screencast%1.log").arg(i));
    for (const char *dump : {"/Camera.mdmp", "/MirrorRender.mdmp", "/VLCPlayer.mdmp"})
        settings->appendLogPath(logs + dump);
    settings->appendLogPath(logs + "/" + YkProductInfo::instance()->productNativeName(QString()) + ".mdmp");
    // The editing tools always come with the program.
    for (int i = 0; i < 10; ++i)
        settings->appendLogPath(logs + QString("/Editorcore%1.log").arg(i));
    settings->appendLogPath(logs + "/dvdcore.mdmp");
}
