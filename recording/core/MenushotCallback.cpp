/*
 * Forwards the menu screenshot's callbacks as signals, converting engine points and rectangles to
 * Qt values.
 */
#include "recording/core/MenushotCallback.h"

MenushotCallback::MenushotCallback(QObject *parent)
    : QObject(parent)
{
}

MenushotCallback::~MenushotCallback() = default;

void MenushotCallback::OnComplete(ScHResult hr)
{
    emit sigComplete(hr);
}

void MenushotCallback::OnWindowPicked(int displayIndex, const ScRect *rect)
{
    // Left 10 and right 110 give a width of 100; a null rectangle becomes an empty QRect.
    const QRect rcPicked = rect
        ? QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top)
        : QRect();
    emit sigWindowPicked(displayIndex, rcPicked);
}

void MenushotCallback::OnMouseMove(int, ScPoint point)
{
    emit sigMouseMove(QPoint(point.x, point.y));
}
