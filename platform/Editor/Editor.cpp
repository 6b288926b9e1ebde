// The entry points the program resolves by name.
#include "DlgEditTool.h"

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
    DlgEditTool dlg(nType, param, s_info);
    return dlg.exec() == 1 ? 1 : 0;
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
