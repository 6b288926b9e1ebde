#include "app/QtMessageRoute.h"

#include "Utility/Log.h"

#include <QString>

namespace {

QtMessageHandler g_previousHandler = nullptr;

int levelOf(QtMsgType type)
{
    return type == QtCriticalMsg || type == QtFatalMsg ? 2 : 1;
}

void onQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &strMessage)
{
    const char *pszCategory = context.category ? context.category : "default";
    Log("Qt", levelOf(type), "%s: %s", pszCategory, strMessage.toLocal8Bit().constData());
    // Qt ends the process after a fatal message; the usual handler says why
    // on the terminal too.
    if (type == QtFatalMsg && g_previousHandler)
        g_previousHandler(type, context, strMessage);
}

} // namespace

void routeQtMessagesToLog()
{
    QtMessageHandler previous = qInstallMessageHandler(onQtMessage);
    if (previous != onQtMessage)
        g_previousHandler = previous;
}
