#include "hotkeys/KeyboardCallback.h"

int KeyboardCallback::OnKeyDown(ScBool bCtrl, ScBool bAlt, ScBool bShift, ScBool bWin, std::uint32_t vk)
{
    emit KeyDown(bCtrl, bAlt, bShift, bWin, uint(vk));
    return 0;
}
