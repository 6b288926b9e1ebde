#pragma once

// Real clicks through xdotool at the point where the X server shows a
// widget's window, frame and all (the window manager may have moved it since
// Qt last heard).
#include "support/WindowLook.h"
#include "support/XdoWidget.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QTest>

inline bool clickPoint(QWidget *pWidget, const QPoint &at, const char *pszButton = "1")
{
    const QPoint pt = WindowLook::serverPoint(pWidget, at);
    return xdo({"mousemove", QString::number(pt.x()), QString::number(pt.y()), "click", pszButton});
}

inline bool clickWidget(QWidget *pWidget)
{
    return clickPoint(pWidget, clickPointOf(pWidget));
}

// A click the button hears, sent again (at most three times) when a window
// just shown was not yet where the click went.
inline bool clickButton(QAbstractButton *pButton)
{
    return clickHeard(pButton, 3, clickWidget);
}

