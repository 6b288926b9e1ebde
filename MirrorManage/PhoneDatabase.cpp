/*
 * Answers whether a USB vendor and product id pair has a row in an SQLite file, without linking
 * against SQLite. The entry points are looked up in the shared library at the first query and kept
 * for the process; each query then opens the file, steps one statement once and closes everything
 * again. A missing library, symbol, file or table comes out as false, so a caller cannot tell
 * these from an unknown phone.
 */
#include "MirrorManage/PhoneDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMutex>

namespace {

// The few SQLite entry points used, resolved once per process.
struct SqliteApi {
    using Open = int (*)(const char *, void **, int, const char *);
    using Prepare = int (*)(void *, const char *, int, void **, const char **);
    using Step = int (*)(void *);
    using Finalize = int (*)(void *);
    using Close = int (*)(void *);
    Open open = nullptr;
    Prepare prepare = nullptr;
    Step step = nullptr;
    Finalize finalize = nullptr;
    Close close = nullptr;
    bool usable() const { return open && prepare && step && finalize && close; }
};

constexpr int kOpenReadOnly = 0x00000001;
constexpr int kRow = 100;

const SqliteApi &sqlite()
{
    static QMutex s_mutex;
    static SqliteApi s_api;
    static bool s_bLoaded = false;
    QMutexLocker lock(&s_mutex);
    if (s_bLoaded)
        return s_api;
    // Set before the load is tried, so a failed load is not tried again: later calls get the same
    // null pointers, which usable() turns down.
    s_bLoaded = true;
    static QLibrary s_library(QStringLiteral("sqlite3"), 0);
    if (!s_library.load())
        return s_api;
    s_api.open = reinterpret_cast<SqliteApi::Open>(s_library.resolve("sqlite3_open_v2"));
    s_api.prepare = reinterpret_cast<SqliteApi::Prepare>(s_library.resolve("sqlite3_prepare_v2"));
    s_api.step = reinterpret_cast<SqliteApi::Step>(s_library.resolve("sqlite3_step"));
    s_api.finalize = reinterpret_cast<SqliteApi::Finalize>(s_library.resolve("sqlite3_finalize"));
    s_api.close = reinterpret_cast<SqliteApi::Close>(s_library.resolve("sqlite3_close"));
    return s_api;
}

} // namespace

PhoneDatabase::PhoneDatabase(const QString &strPath)
    : m_strPath(strPath)
{
}

QString PhoneDatabase::defaultPath()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + QStringLiteral("/device.sqlite"));
}

bool PhoneDatabase::contains(int nVendorId, int nProductId) const
{
    const SqliteApi &api = sqlite();
    if (!api.usable() || !QFileInfo::exists(m_strPath))
        return false;
    void *pDb = nullptr;
    if (api.open(m_strPath.toUtf8().constData(), &pDb, kOpenReadOnly, nullptr) != 0 || !pDb) {
        // SQLite usually hands back a handle even when the open fails, and that handle still has
        // to be closed.
        if (pDb)
            api.close(pDb);
        return false;
    }
    // Both ids are numbers formatted here: nothing from outside enters the text.
    const QByteArray query = QStringLiteral("select manufacturer, model from device where vid = '%1' and pid = '%2'")
                                 .arg(nVendorId & 0xffff, 4, 16, QLatin1Char('0'))
                                 .arg(nProductId & 0xffff, 4, 16, QLatin1Char('0'))
                                 .toLatin1();
    void *pStatement = nullptr;
    bool bFound = false;
    // One step is enough, since a single row proves the pair is listed. The ids are compared as
    // four lower-case hex digits: 0x5AC is looked up as '05ac'.
    if (api.prepare(pDb, query.constData(), -1, &pStatement, nullptr) == 0 && pStatement)
        bFound = api.step(pStatement) == kRow;
    if (pStatement)
        api.finalize(pStatement);
    api.close(pDb);
    return bFound;
}
