#include "devices/DeviceManager.h"

#include "Framework/YkSettings.h"

#include <QGuiApplication>
#include <QScreen>

DeviceManager *DeviceManager::instance()
{
    static DeviceManager *s_pInstance = new DeviceManager;
    return s_pInstance;
}

bool DeviceManager::checkVadRebootPending(QWidget *pParent)
{
    Q_UNUSED(pParent);
    if (YkSettings::instance()->applicationParam("ResetAutoRun", false).toBool())
        YkSettings::instance()->setApplicationParam("ResetAutoRun", false);
    return false;
}

void DeviceManager::getCurDisplayRect(QRect &rcOut) const
{
    QScreen *pScreen = QGuiApplication::primaryScreen();
    rcOut = pScreen ? pScreen->geometry() : QRect(0, 0, 1280, 720);
}
