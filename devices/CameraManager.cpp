#include "devices/CameraManager.h"

#include "Utility/Log.h"
#include <QMenu>

CameraManager *CameraManager::s_pInstance = nullptr;

CameraManager *CameraManager::instance()
{
    if (!s_pInstance)
        s_pInstance = new CameraManager;
    return s_pInstance;
}

void CameraManager::releaseInstance()
{
    if (s_pInstance)
        delete s_pInstance->m_pWebcamMenu.data();
    delete s_pInstance;
    s_pInstance = nullptr;
}

void CameraManager::showCameraWindow(bool bShow, bool bRaise)
{
    Q_UNUSED(bRaise);
    if (m_bOpened)
        m_bShown = bShow;
}

void CameraManager::startCamera(int nMode)
{
    // No webcam window exists yet: the mode is remembered for the window.
    m_nMode = nMode;
}

void CameraManager::closeCamera()
{
    m_bOpened = false;
    m_bShown = false;
}

void CameraManager::quitCameraRecorder()
{
    if (m_nMode != 1)
        return;
    closeCamera();
    m_nMode = 0;
}

void CameraManager::closeSettingDlg()
{
    if (m_nMode == 2)
        closeCamera();
}

void CameraManager::onWebcamOption() { }

void CameraManager::onChangeCamera(const QString &strId)
{
    m_strCameraId = strId;
}

void CameraManager::onCheckCamAdapter(bool bGameOrScreen)
{
    // The webcam overlay itself comes with the webcam window.
    Log("CameraManager", 1, "onCheckCamAdapter %d", bGameOrScreen ? 1 : 0);
}

bool CameraManager::startWebcamRecording()
{
    // The webcam recorder window is not part of the program yet.
    Log("CameraManager", 1, "no webcam recorder to start");
    return false;
}

QMenu *CameraManager::getWebcamMenu()
{
    if (!m_pWebcamMenu) {
        m_pWebcamMenu = new QMenu();
        m_pWebcamMenu->setObjectName("WebcamMenu");
        connect(m_pWebcamMenu->addAction(tr("Webcam Settings")), &QAction::triggered, this,
            &CameraManager::onWebcamOption);
    }
    return m_pWebcamMenu;
}

void CameraManager::onDragingScreenCrop(bool) { }
void CameraManager::onFollowRecordBox() { }
void CameraManager::onUpdateOffset(QPoint) { }
