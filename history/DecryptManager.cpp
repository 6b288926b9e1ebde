#include "history/DecryptManager.h"

namespace {
DecryptManager *s_pInstance = nullptr;
} // namespace

DecryptManager *DecryptManager::instance()
{
    if (!s_pInstance)
        s_pInstance = new DecryptManager;
    return s_pInstance;
}

void DecryptManager::release()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

void DecryptManager::startWorker()
{
}
