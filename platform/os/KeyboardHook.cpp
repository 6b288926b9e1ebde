#include "os/KeyboardHook.h"

#include "os/X11KeyboardHook.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>

KeyboardHook *KeyboardHook::create(QObject *parent)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return new X11KeyboardHook(parent);
    return new KeyboardHook(parent);
}

KeyboardHook::KeyboardHook(QObject *parent)
    : QObject(parent)
{
}

KeyboardHook::~KeyboardHook()
{
    setEditMode(false);
}

void KeyboardHook::setEditMode(bool on)
{
    if (on == m_bEditMode)
        return;
    m_bEditMode = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool KeyboardHook::eventFilter(QObject *watched, QEvent *event)
{
    // While a hotkey is being recorded the keys belong to the recording only:
    // no typing into the field, no shortcuts, no focus moves by Tab.
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
        if (m_bEditMode && isValid())
            return true;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
