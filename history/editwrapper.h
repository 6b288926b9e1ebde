#pragma once

#include "history/EditCommonInfo.h"

// Bridge to the editing-tools library, bound at run time from the program's
// folder. Without the library every call is a no-op that says so.
namespace editwrapper {
bool hasEdit();
bool initLib();
bool initCore();
void uninitCore();
// Hands a copy to the library when it is bound; otherwise drops it.
void setCommonInfo(const EditCommonInfo &info);
// The record last handed over (also kept without the library).
const EditCommonInfo &commonInfo();
} // namespace editwrapper
