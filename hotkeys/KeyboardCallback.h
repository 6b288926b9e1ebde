#pragma once

#include "engine/EngineCallbacks.h"

#include <QObject>

#include <cstdint>

// Adapter of the engine's keyboard hook: the engine calls OnKeyDown on a
// thread of its own; the one thing done there is emitting KeyDown, which
// reaches the hotkey manager queued on the GUI thread.
class KeyboardCallback : public QObject, public CKeyboardHookCallback
{
    Q_OBJECT
public:
    KeyboardCallback() = default;

    int OnKeyDown(ScBool bCtrl, ScBool bAlt, ScBool bShift, ScBool bWin, std::uint32_t vk) override;

signals:
    void KeyDown(int bCtrl, int bAlt, int bShift, int bWin, uint vk);
};
