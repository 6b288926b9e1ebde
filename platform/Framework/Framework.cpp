#include "Framework/Framework.h"
#include "Framework/YkSettings.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QHostInfo>
#include <QSysInfo>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Framework/YKGA.h"
#include "Framework/YkApplicationUpdate.h"
#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "Utility/Log.h"

Framework::LogFunction Framework::m_pLog = nullptr;
bool Framework::s_bInited = false;
bool Framework::s_bServiceStarted = false;
bool Framework::s_bAboutIcnShow = true;

bool Framework::init(int flags, int argc, char **argv)
{
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    // The product's folders follow the application name, which is the
    // product's name however the program was started: through a link of
    // another name Qt's own name would be the link's, and the logs and the
    // watermark library would go to a second folder.
    QCoreApplication::setApplicationName(YkProductInfo::instance()->productNativeName());
    YkResourceMgr *mgr = YkResourceMgr::instance();
    mgr->productDataDir();
    mgr->logsDir();
    s_bInited = true;
    log("Framework init (flags %d), resources in %s", flags, qUtf8Printable(mgr->resourcesPath()));
    return true;
}

void Framework::uninit()
{
    if (!s_bInited)
        return;
    if (YKGA::instance()->isStarted())
        YKGA::instance()->stopService();
    s_bServiceStarted = false;
    s_bInited = false;
    // The settings written last reach the file before the program ends.
    YkSettings::flushIfCreated();
    log("Framework uninit");
}

bool Framework::isInited()
{
    return s_bInited;
}

void Framework::startService()
{
    s_bServiceStarted = true;
    log("Framework services started");
}

bool Framework::isServiceStarted()
{
    return s_bServiceStarted;
}

bool Framework::isAppUsedToPopUrl()
{
    return false;
}

bool Framework::forceUpdatedCheck(UpdateCallback callback)
{
    Q_UNUSED(callback);
    // Updates come from the system's package manager: nothing forces one.
    return true;
}

void Framework::setAboutIcnShow(bool show)
{
    s_bAboutIcnShow = show;
}

bool Framework::isAboutIcnShow()
{
    return s_bAboutIcnShow;
}

YkApplicationUpdate *Framework::applicationUpdate()
{
    return YkApplicationUpdate::instance();
}

bool Framework::getMachineID(char buffer[260])
{
    if (!buffer)
        return false;
    QByteArray id;
    for (const char *path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            id = file.readAll().trimmed();
            if (!id.isEmpty())
                break;
        }
    }
    if (id.isEmpty())
        id = QSysInfo::machineUniqueId();
    if (id.isEmpty())
        id = QHostInfo::localHostName().toUtf8();
    // The machine id must not leave the machine as it is: hash it with a key
    // of this product, as the system's documentation asks.
    const QByteArray hash
        = QCryptographicHash::hash("Tessaryn:" + id, QCryptographicHash::Sha256).toHex().toUpper().left(32);
    std::memset(buffer, 0, 260);
    std::memcpy(buffer, hash.constData(), size_t(qMin(hash.size(), 259)));
    return true;
}

void Framework::log(const char *format, ...)
{
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    if (m_pLog)
        m_pLog(text);
    else
        Log("Framework", 1, "%s", text);
}
