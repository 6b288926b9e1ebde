#pragma once

// The keyboard hook object: the desktop's key reader of platform/os (raw
// XInput 2 events on a connection of its own, read on the GUI thread) whose
// key-downs reach the program's CKeyboardHookCallback on a thread of the
// engine's own (CallbackThread). Created, driven and released on the GUI
// thread.

#include "engine/EngineCallbacks.h"
#include "engine/EngineObjects.h"

#include <QPointer>

#include <memory>

class KeyboardHook;

namespace delmorra {

class CallbackThread;

class KeyboardHookObject : public CKeyboardHook
{
public:
    // Takes the reader; nothing is reported until it is valid.
    KeyboardHookObject(KeyboardHook *pReader, CKeyboardHookCallback *callback);

    void Release() override;
    void SetEditMode(bool editing) override;

private:
    ~KeyboardHookObject() override;

    CKeyboardHookCallback *m_pCallback = nullptr;
    std::unique_ptr<CallbackThread> m_pThread;
    QPointer<KeyboardHook> m_pReader;
};

} // namespace delmorra
