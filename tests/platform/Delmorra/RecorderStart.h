#pragma once

// Starting a recorder in the tests of the engine's recorders.

#include "engine/EngineTypes.h"

#include <QElapsedTimer>
#include <QTest>

// Waits until the recording has really begun: right after the creation the
// set-up still runs and starts it when it ends, and the length counts from
// then. It has begun once its file holds its first bytes.
template <class Recorder>
bool waitRecordingBegun(Recorder &recorder, int nTimeoutMs = 20000)
{
    return QTest::qWaitFor(
        [&recorder] {
            RecordResultInfo info;
            recorder->GetInfo(&info);
            return info.bytes > 0;
        },
        nTimeoutMs);
}

// Start as the program calls it, then waits until the recording has begun.
// Start's result.
template <class Recorder>
int startRecording(Recorder &recorder)
{
    const int nStarted = recorder->Start();
    if (nStarted == 0)
        waitRecordingBegun(recorder);
    return nStarted;
}

// Start right after the creation, timed: neither the creator nor Start waits
// for the slow set-up, and the recording begins when it is done. Fails the
// test otherwise (the time bounds, from support/TimeBounds.h which the test
// includes, are only logged in the sanitizer build).
#define VERIFY_START_LEAVES_SET_UP_TO_BACKGROUND(recorder, nCreateUs)                                        \
    do {                                                                                                     \
        QElapsedTimer startTimer;                                                                            \
        startTimer.start();                                                                                  \
        QCOMPARE((recorder)->Start(), 0);                                                                    \
        const qint64 nStartUs = startTimer.nsecsElapsed() / 1000;                                            \
        QVERIFY(waitRecordingBegun(recorder));                                                               \
        const qint64 nRunningUs = startTimer.nsecsElapsed() / 1000;                                          \
        qInfo("Start: %.1f ms, recording after %.1f ms", nStartUs / 1000.0, nRunningUs / 1000.0);            \
        VERIFY_TIME_BOUND(setUpLeftToBackground(nCreateUs, nRunningUs),                                      \
            qPrintable(QString("creation %1 us, set-up after it %2 us").arg(nCreateUs).arg(nRunningUs)));    \
        VERIFY_TIME_BOUND(startLeftToBackground(nStartUs, nRunningUs),                                       \
            qPrintable(QString("Start %1 us, recording after %2 us").arg(nStartUs).arg(nRunningUs)));        \
    } while (false)
