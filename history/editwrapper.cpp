#include "history/editwrapper.h"

#include "Utility/Log.h"

#include <QCoreApplication>
#include <QLibrary>

namespace {

using InitCoreFn = bool (*)();
using UninitCoreFn = void (*)();
using SetCommonInfoFn = void (*)(const EditCommonInfo &);

QLibrary *s_pLibrary = nullptr;
InitCoreFn s_pInitCore = nullptr;
UninitCoreFn s_pUninitCore = nullptr;
SetCommonInfoFn s_pSetCommonInfo = nullptr;
bool s_bCoreReady = false;
EditCommonInfo s_info;

} // namespace

bool editwrapper::hasEdit()
{
    return true;
}

bool editwrapper::initLib()
{
    Log("editwrapper", 1, "initLib, isHasEdit = %d", hasEdit() ? 1 : 0);
    if (s_pLibrary) {
        s_pLibrary->unload();
        delete s_pLibrary;
    }
    s_pLibrary = new QLibrary(QCoreApplication::applicationDirPath() + "/Editor");
    const bool bLoaded = s_pLibrary->load();
    s_pInitCore = bLoaded ? reinterpret_cast<InitCoreFn>(s_pLibrary->resolve("initCore")) : nullptr;
    s_pUninitCore = bLoaded ? reinterpret_cast<UninitCoreFn>(s_pLibrary->resolve("uninitCore")) : nullptr;
    s_pSetCommonInfo
        = bLoaded ? reinterpret_cast<SetCommonInfoFn>(s_pLibrary->resolve("setCommonInfo")) : nullptr;
    Log("editwrapper", 1, "load library %s, bInitLib = %d", qUtf8Printable(s_pLibrary->fileName()),
        bLoaded ? 1 : 0);
    return bLoaded;
}

bool editwrapper::initCore()
{
    if (s_pInitCore)
        s_bCoreReady = s_pInitCore();
    return s_bCoreReady;
}

void editwrapper::uninitCore()
{
    if (s_pUninitCore)
        s_pUninitCore();
}

void editwrapper::setCommonInfo(const EditCommonInfo &info)
{
    s_info = info;
    if (s_pSetCommonInfo)
        s_pSetCommonInfo(info);
}

const EditCommonInfo &editwrapper::commonInfo()
{
    return s_info;
}
