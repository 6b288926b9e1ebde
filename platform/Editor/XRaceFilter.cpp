/*
 * Swallows one X error, BadWindow in answer to TranslateCoords, before Qt handles it and lets all
 * other messages through.
 */
#include "XRaceFilter.h"

#include <QByteArray>

#include <xcb/xcb.h>

namespace {
const uint8_t kBadWindow = 3;
const uint8_t kTranslateCoords = 40;
} // namespace

bool XRaceFilter::nativeEventFilter(const QByteArray &eventType, void *pMessage, long *)
{
    if (eventType != "xcb_generic_event_t" || !pMessage)
        return false;
    const auto *pEvent = static_cast<const xcb_generic_event_t *>(pMessage);
    // A zero type marks an error, not an event; only then does the cast below fit.
    if (pEvent->response_type != 0)
        return false;
    const auto *pError = static_cast<const xcb_generic_error_t *>(pMessage);
    return pError->error_code == kBadWindow && pError->major_code == kTranslateCoords;
}
