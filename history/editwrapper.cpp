/*
 * Loads the editor library at run time and forwards calls to it through function pointers that all
 * the functions here share. initLib binds the library and initCore then starts it; canEdit answers
 * true only after both have succeeded. A call whose pointer is null is not forwarded, so callers
 * need no check of their own.
 */
#include "history/editwrapper.h"

#include "Utility/Log.h"

#include <QCoreApplication>
#include <QLibrary>

namespace {

using InitCoreFn = bool (*)();
using UninitCoreFn = void (*)();
using GetDlgByTypeFn = int (*)(int, EditDlgParam);
using SetCommonInfoFn = void (*)(EditCommonInfo);

QLibrary *s_pLibrary = nullptr;
InitCoreFn s_pInitCore = nullptr;
UninitCoreFn s_pUninitCore = nullptr;
GetDlgByTypeFn s_pGetDlgByType = nullptr;
SetCommonInfoFn s_pSetCommonInfo = nullptr;
void *s_pGetEdittoolboxfrm = nullptr;
bool s_bLoaded = false;
bool s_bCoreReady = false;
EditCommonInfo s_info;

} // namespace

bool editwrapper::hasEdit()
{
    return true;
}

QString editwrapper::libraryPath(const QString &strFolder)
{
    // The folder comes without a trailing slash: "/opt/app" gives "/opt/app/libEditor.so".
    return (strFolder.isEmpty() ? QCoreApplication::applicationDirPath() : strFolder) + "/libEditor.so";
}

bool editwrapper::initLib(const QString &strFolder)
{
    Log("editwrapper", 1, "initLib, isHasEdit = %d", hasEdit() ? 1 : 0);
    if (!hasEdit())
        return false;
    // Destroying a QLibrary does not unload it, hence the explicit unload before the delete.
    if (s_pLibrary) {
        s_pLibrary->unload();
        delete s_pLibrary;
    }
    // Addresses from the former library must not outlive it; if the new load fails, they stay null
    // and the calls fall back to their defaults.
    s_pInitCore = nullptr;
    s_pUninitCore = nullptr;
    s_pGetDlgByType = nullptr;
    s_pSetCommonInfo = nullptr;
    s_pGetEdittoolboxfrm = nullptr;
    s_bCoreReady = false;
    s_pLibrary = new QLibrary(libraryPath(strFolder));
    if (!s_pLibrary->isLoaded())
        s_pLibrary->load();
    if (s_pLibrary->isLoaded()) {
        // resolve gives null for a symbol the library does not export. initLib still returns true
        // then, which is why each caller tests its own pointer.
        s_pInitCore = reinterpret_cast<InitCoreFn>(s_pLibrary->resolve("initCore"));
        s_pUninitCore = reinterpret_cast<UninitCoreFn>(s_pLibrary->resolve("uninitCore"));
        s_pGetDlgByType = reinterpret_cast<GetDlgByTypeFn>(s_pLibrary->resolve("getDlgByType"));
        s_pSetCommonInfo = reinterpret_cast<SetCommonInfoFn>(s_pLibrary->resolve("setCommonInfo"));
        s_pGetEdittoolboxfrm = reinterpret_cast<void *>(s_pLibrary->resolve("getEdittoolboxfrm"));
    }
    s_bLoaded = s_pLibrary->isLoaded();
    Log("editwrapper", 1, "load library %s, bInitLib = %d", qUtf8Printable(s_pLibrary->fileName()),
        s_bLoaded ? 1 : 0);
    return s_bLoaded;
}

bool editwrapper::initCore()
{
    // Without the entry point the flag keeps the false that initLib gave it.
    if (s_pInitCore)
        s_bCoreReady = s_pInitCore();
    return s_bCoreReady;
}

void editwrapper::uninitCore()
{
    if (s_pUninitCore)
        s_pUninitCore();
}

bool editwrapper::canEdit()
{
    return s_bLoaded && s_bCoreReady;
}

int editwrapper::getDlgByType(int nType, const EditDlgParam &param)
{
    return s_pGetDlgByType ? s_pGetDlgByType(nType, param) : -1;
}

void editwrapper::setCommonInfo(const EditCommonInfo &info)
{
    // Kept before the pointer is tested, so commonInfo answers with it even when nothing is bound.
    // initLib does not pass it on: the library receives only what is set after binding.
    s_info = info;
    if (s_pSetCommonInfo)
        s_pSetCommonInfo(info);
}

const EditCommonInfo &editwrapper::commonInfo()
{
    return s_info;
}
