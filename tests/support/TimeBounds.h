#pragma once

#include <QTest>

// A bound on how fast this system's own code runs. It holds in the normal
// build; the sanitizer build (SANITIZED_BUILD) runs every step several times
// slower, so there the bound is only logged and the rest of the test still
// checks what the code does.
#ifdef SANITIZED_BUILD
#define VERIFY_TIME_BOUND(condition, message)                                                                  \
    do {                                                                                                       \
        if (!(condition))                                                                                      \
            qInfo("time bound not held in the sanitizer build: %s (%s)", #condition, message);                 \
    } while (false)
#else
#define VERIFY_TIME_BOUND(condition, message) QVERIFY2(condition, message)
#endif

// A creator that leaves its slow set-up to the background: it returned
// within 150 ms, or took less time than what was left of the set-up after it
// (from Start to the recording's real start). The second holds on a machine
// slowed down as a whole; a set-up done in the creator fails both (nothing
// is left after it).
inline bool setUpLeftToBackground(qint64 nCreateUs, qint64 nLeftUs)
{
    return nCreateUs < 150000 || nCreateUs < nLeftUs;
}

// A Start that leaves what remains of the set-up to the background: it
// returned within 50 ms, or took under a third of the way from its call to
// the recording's real start. A Start that waits for the set-up fails both.
inline bool startLeftToBackground(qint64 nStartUs, qint64 nRunningUs)
{
    return nStartUs < 50000 || nStartUs * 3 < nRunningUs;
}
