// The entry points the program resolves by name.
#include "DlgEditTool.h"

#include <QPointer>

namespace {
EditCommonInfo s_info;
bool s_bReady = false;
} // namespace

extern "C" {

Q_DECL_EXPORT bool initCore()
{
    s_bReady = true;
    return true;
}

Q_DECL_EXPORT void uninitCore()
{
    s_bReady = false;
    s_info = EditCommonInfo();
}

Q_DECL_EXPORT int getDlgByType(int nType, EditDlgParam param)
{
    if (!s_bReady || nType < 1 || nType > 6)
        return 0;
    // Heap-made and watched: the caller's window (its parent) may go while
    // the tool runs, and takes the tool with it.
    QPointer<DlgEditTool> pDlg = new DlgEditTool(nType, param, s_info);
    const int nResult = pDlg->exec() == 1 ? 1 : 0;
    delete pDlg.data();
    return nResult;
}

Q_DECL_EXPORT void setCommonInfo(EditCommonInfo info)
{
    s_info = info;
}

Q_DECL_EXPORT void *getEdittoolboxfrm()
{
    return nullptr;
}
}
