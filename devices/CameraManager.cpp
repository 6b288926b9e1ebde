#include "devices/CameraManager.h"

CameraManager *CameraManager::s_pInstance = nullptr;

CameraManager *CameraManager::instance()
{
    if (!s_pInstance)
        s_pInstance = new CameraManager;
    return s_pInstance;
}

void CameraManager::releaseInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

void CameraManager::showCameraWindow(bool bShow, bool bRaise)
{
    Q_UNUSED(bRaise);
    if (m_bOpened)
        m_bShown = bShow;
}
