#pragma once

// Starting a recorder in the tests of the engine's recorders.

#include "engine/EngineTypes.h"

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
