/*
 * Passes the launcher's usage events to a shared library opened at run time. The statistics
 * functions fetch their entry through cachedEntry, which on a first call has
 * resolveStatisticsEntry load the library and look up the symbol. A pointer once found stays in
 * its global slot, so later calls go straight to it.
 */
#include "launcher/LoaderStatistics.h"

#include "Framework/YkSettings.h"

#include <QLibrary>
#include <climits>
#include <unistd.h>

namespace {

const char *const kStatisticsFileName = "libQuenby.so";
const int kModulePathLimit = 1000;

QLibrary *g_pStatisticsLib = nullptr;
QuenbyInitializeFn g_pfnInitialize = nullptr;
QuenbyCoreEventFn g_pfnCoreEvent = nullptr;
QuenbyCloseFn g_pfnClose = nullptr;

// Runs before the Qt application object exists, so the executable's path is
// read from the process itself rather than from QCoreApplication.
QString ownModulePath()
{
    char buffer[kModulePathLimit + 1] = {};
    const ssize_t length = readlink("/proc/self/exe", buffer, kModulePathLimit);
    // readlink adds no terminator and cuts a long path silently. A length of 1000 may therefore be
    // a cut path and is refused like an error; 999 is the longest accepted.
    if (length <= 0 || length >= kModulePathLimit)
        return QString();
    return QString::fromLocal8Bit(buffer, static_cast<int>(length));
}

template <typename Fn> Fn cachedEntry(Fn &slot, const char *name)
{
    if (!slot)
        slot = reinterpret_cast<Fn>(resolveStatisticsEntry(name));
    return slot;
}

} // namespace

QString getStatisticsDllPath()
{
    const QString modulePath = ownModulePath();
    const int slash = modulePath.lastIndexOf('/');
    if (slash < 0)
        return kStatisticsFileName;
    // Keeping slash + 1 characters keeps the separator: "/opt/app/run" gives "/opt/app/" plus the
    // file name.
    return modulePath.left(slash + 1) + kStatisticsFileName;
}

void *resolveStatisticsEntry(const char *entryName)
{
    if (!g_pStatisticsLib)
        g_pStatisticsLib = new QLibrary;
    // The QLibrary object outlives a failed load, so a later attempt only sets the path and loads
    // again.
    if (!g_pStatisticsLib->isLoaded()) {
        g_pStatisticsLib->setFileName(getStatisticsDllPath());
        if (!g_pStatisticsLib->load())
            return nullptr;
    }
    return reinterpret_cast<void *>(g_pStatisticsLib->resolve(entryName));
}

void statisticsInitialize(const QByteArray &credential)
{
    if (auto fn = cachedEntry(g_pfnInitialize, "QuenbyInitialize"))
        fn(credential.constData(), 0, 0);
}

void statisticsCoreEvent(const char *category, const char *action, const char *label, int value)
{
    if (auto fn = cachedEntry(g_pfnCoreEvent, "QuenbyCoreEvent"))
        fn(category, action, label, value);
}

void statisticsClose()
{
    if (auto fn = cachedEntry(g_pfnClose, "QuenbyClose"))
        fn();
}

QByteArray statisticsCredential(bool testMode)
{
    const char *key = testMode ? "Statistics/TestCredential" : "Statistics/Credential";
    return YkSettings::instance()->applicationParam(key, QString()).toString().toUtf8();
}
