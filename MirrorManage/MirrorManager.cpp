#include "MirrorManage/MirrorManager.h"

MirrorManager *MirrorManager::instance()
{
    static MirrorManager *s_pInstance = new MirrorManager;
    return s_pInstance;
}
