#pragma once

#include "engine/EngineTypes.h"

#include <QString>

class QLabel;

// What the window pickers show of another program's window, and how they
// log it. Titles belong to other programs: they are only ever shown as plain
// text, and the log keeps the window and the title's length, never the title.
class WindowText
{
public:
    // The engine's title of the window (up to 255 characters).
    static QString engineTitle(ScWindow window);
    // An empty title, or one that is a single tab, names nothing.
    static bool isBlank(const QString &strTitle);
    // "0x" and the window as eight lower-case hexadecimal digits.
    static QString hexHandle(ScWindow window);
    // The framework's display zoom; when clamped, 1.0 at and below 1.25.
    static double zoom(bool bClamped);
    // A tool tip showing strText as it is, whatever it holds.
    static QString plainToolTip(const QString &strText);
    // A row's or tile's name and icon: the window's title, or its class when
    // the title names nothing, elided on the right to the label's width less
    // fMargin (times the zoom) with the whole text as tool tip; the icon
    // 18 x 18 (times the zoom), or none.
    static void showNameAndIcon(QLabel *pName, QLabel *pIcon, ScWindow window, double fMargin);
    // Logs "<what> 0x<window> title length <n>" under tag.
    static void logWindow(const char *pszTag, const char *pszWhat, ScWindow window, const QString &strTitle);
};
