#pragma once

#include "history/EditCommonInfo.h"

// Bridge to the editing-tools library "libEditor.so", bound at run time from
// the program's folder. Without the library every call answers that it is
// not there (false, -1) and does nothing.
namespace editwrapper {
bool hasEdit();
// Binds the library in strFolder (the program's folder when empty).
bool initLib(const QString &strFolder = QString());
bool initCore();
void uninitCore();
// The library is loaded and its core is ready.
bool canEdit();
// Runs tool nType modally; 1 when it made files, -1 without the library.
int getDlgByType(int nType, const EditDlgParam &param);
// Hands a copy to the library when it is bound; otherwise drops it.
void setCommonInfo(const EditCommonInfo &info);
// The record last handed over (also kept without the library).
const EditCommonInfo &commonInfo();
// The library's file name in a folder (the program's folder when empty).
QString libraryPath(const QString &strFolder = QString());
} // namespace editwrapper
