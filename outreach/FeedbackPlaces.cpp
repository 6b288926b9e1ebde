/*
 * Holds the process-wide feedback locations behind a mutex. Until set() is called, current()
 * builds a default with the feedback program beside the executable; afterwards it returns a copy
 * of what was set.
 */
#include "outreach/FeedbackPlaces.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex s_mutex;
bool s_bSet = false;
FeedbackPlaces s_places;
} // namespace

// Read by the bundle's worker thread too, hence the lock.
FeedbackPlaces FeedbackPlaces::current()
{
    QMutexLocker lock(&s_mutex);
    // Defaults are not merged field by field: once places are set, a path left empty in them is
    // returned empty.
    if (s_bSet)
        return s_places;
    FeedbackPlaces places;
    places.strFeedbackProgram = QCoreApplication::applicationDirPath() + "/Feedback";
    return places;
}

void FeedbackPlaces::set(const FeedbackPlaces &places)
{
    QMutexLocker lock(&s_mutex);
    s_places = places;
    s_bSet = true;
}
