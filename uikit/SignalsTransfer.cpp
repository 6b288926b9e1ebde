#include "uikit/SignalsTransfer.h"

SignalsTransfer *SignalsTransfer::instance()
{
    // Plain allocation without parent: the hub outlives every window.
    static SignalsTransfer *s_pInstance = new SignalsTransfer();
    return s_pInstance;
}

SignalsTransfer::SignalsTransfer()
    : QObject(nullptr)
{
}
