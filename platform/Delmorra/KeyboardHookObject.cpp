#include "KeyboardHookObject.h"

#include "CallbackThread.h"
#include "EngineLog.h"

#include "engine/EngineApi.h"
#include "os/KeyboardHook.h"

#include <QCoreApplication>
#include <QThread>

namespace delmorra {

KeyboardHookObject::KeyboardHookObject(KeyboardHook *pReader, CKeyboardHookCallback *callback)
    : m_pCallback(callback)
    , m_pThread(std::make_unique<CallbackThread>())
    , m_pReader(pReader)
{
    CallbackThread *pThread = m_pThread.get();
    // The reader sees every key of the desktop: the keys go on to the
    // program only, never into the engine's log.
    QObject::connect(pReader, &KeyboardHook::sgKeyDown, pReader,
        [pThread, callback](int ctrl, int alt, int shift, int win, int vk) {
            if (!callback)
                return;
            pThread->post([callback, ctrl, alt, shift, win, vk] {
                callback->OnKeyDown(ctrl, alt, shift, win, std::uint32_t(vk));
            });
        });
}

KeyboardHookObject::~KeyboardHookObject() = default;

void KeyboardHookObject::Release()
{
    // The reader goes first, then the calls not yet run are dropped: no
    // report reaches the program's callback once Release has returned.
    delete m_pReader.data();
    m_pThread->stop();
    engineLog("keyboard hook released");
    delete this;
}

void KeyboardHookObject::SetEditMode(bool editing)
{
    if (m_pReader)
        m_pReader->setEditMode(editing);
}

} // namespace delmorra

EngineObjectPtr<CKeyboardHook> scCreateKeyboardHook(CKeyboardHookCallback *callback)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        // The reader is read by the GUI thread's event loop.
        delmorra::engineLog("scCreateKeyboardHook: not on the application's thread");
        return {};
    }
    KeyboardHook *pReader = KeyboardHook::create();
    if (!pReader->isValid()) {
        delmorra::engineLog("scCreateKeyboardHook: no key reader on this desktop");
        delete pReader;
        return {};
    }
    delmorra::engineLog("scCreateKeyboardHook: callback %p", static_cast<void *>(callback));
    return EngineObjectPtr<CKeyboardHook>(new delmorra::KeyboardHookObject(pReader, callback));
}
