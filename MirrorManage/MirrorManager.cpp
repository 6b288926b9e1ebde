#include "MirrorManage/MirrorManager.h"

MirrorManager *MirrorManager::s_pInstance = nullptr;

MirrorManager *MirrorManager::instance()
{
    if (!s_pInstance)
        s_pInstance = new MirrorManager;
    return s_pInstance;
}

void MirrorManager::release()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

void MirrorManager::showMirrorWindows() { }

void MirrorManager::closeMirror()
{
    emit closeDlgMirrorRecorder();
    emit showMainwindow();
}
