#pragma once

#include <QAbstractNativeEventFilter>

// Keeps one harmless X error off the terminal: when a modal tool dialog
// closes under the pointer, Qt walks the windows under the pointer to send
// an enter event (TranslateCoords) while the window manager takes down the
// dialog's frame, and the server answers BadWindow for the frame that is
// gone. Qt then sends no enter event, which is all that error means; any
// other X error is left to Qt.
class XRaceFilter : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &eventType, void *pMessage, long *pResult) override;
};
