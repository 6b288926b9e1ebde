// The entry points the program resolves by name.
#include "DlgEditTool.h"
#include "XRaceFilter.h"

#include <QCoreApplication>
#include <QPointer>

namespace {
EditCommonInfo s_info;
bool s_bReady = false;
XRaceFilter s_xRaceFilter;
} // namespace

extern "C" {

Q_DECL_EXPORT bool initCore()
{
    // Installed for as long as the tools may be used: the error comes in
    // after the dialog has gone.
    if (!s_bReady && QCoreApplication::instance())
        QCoreApplication::instance()->installNativeEventFilter(&s_xRaceFilter);
    s_bReady = true;
    return true;
}

Q_DECL_EXPORT void uninitCore()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(&s_xRaceFilter);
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
