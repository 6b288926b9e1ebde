/*
 * Chooses the grabber by Qt platform: the X11 one on xcb, elsewhere this base, whose grab() holds
 * nothing and so leaves nothing to release.
 */
#include "os/HotkeyGrabber.h"

#include "os/X11HotkeyGrabber.h"

#include <QGuiApplication>

HotkeyGrabber *HotkeyGrabber::create(QObject *parent)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return new X11HotkeyGrabber(parent);
    return new HotkeyGrabber(parent);
}

HotkeyGrabber::HotkeyGrabber(QObject *parent)
    : QObject(parent)
{
}

HotkeyGrabber::Result HotkeyGrabber::grab(int, int, int)
{
    return NotGrabbed;
}

void HotkeyGrabber::ungrab(int) { }
void HotkeyGrabber::ungrabAll() { }
