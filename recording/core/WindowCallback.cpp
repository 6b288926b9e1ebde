/*
 * Re-emits engine reports as Qt signals without filtering or storing them, converting rectangles
 * on the way.
 */
#include "recording/core/WindowCallback.h"

#include <QMetaType>

WindowCallback::WindowCallback(QObject *parent)
    : QObject(parent)
{
    // A queued connection can only copy argument types the meta-type system knows by name.
    qRegisterMetaType<ScWindow>("ScWindow");
}

WindowCallback::~WindowCallback() = default;

// The corners are taken over unchanged, so left 0 and right 100 make QRect::width() 101; the
// engine's width is right() minus left(). toScRect reverses this exactly.
QRect WindowCallback::toQRect(const ScRect &rect)
{
    return QRect(QPoint(rect.left, rect.top), QPoint(rect.right, rect.bottom));
}

ScRect WindowCallback::toScRect(const QRect &rect)
{
    return ScRect{rect.left(), rect.top(), rect.right(), rect.bottom()};
}

void WindowCallback::OnWindowSelChanged(ScWindow window, std::int64_t, ScRect rect)
{
    emit WidowSelChanged(window, toQRect(rect));
}

void WindowCallback::OnWindowSelComplete()
{
    emit WidowSelComplete();
}

void WindowCallback::OnScrollTop()
{
    emit sgScrollTop();
}

void WindowCallback::OnScrollBottom()
{
    emit sgScrollBottom();
}

void WindowCallback::OnScrollTo(int left, int top)
{
    emit sgScrollTo(left, top);
}

void WindowCallback::OnWindowCropChanged(ScRect rect)
{
    emit WindowCropChanged(toQRect(rect));
}

void WindowCallback::OnWindowResize(int width, int height)
{
    emit WindowResize(width, height);
}

void WindowCallback::OnWindowDestroy()
{
    emit WindowDestroy();
}

void WindowCallback::OnWindowMinimized()
{
    emit WindowMinimized();
}

void WindowCallback::OnWindowRestored()
{
    emit WindowRestored();
}
