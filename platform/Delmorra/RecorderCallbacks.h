#pragma once

// The program's callbacks of one recorder, called on a thread of the
// recorder's own: the pipeline's threads only queue them, so a receiver that
// takes its time never holds up grabbing, encoding or writing, and program
// code never runs under a lock of the engine. Calls arrive one at a time,
// in the order they were made. Level reports a receiver has not taken yet
// are merged into the newest one, so a slow receiver does not build a queue.

#include "engine/EngineCallbacks.h"

#include "CallbackThread.h"
#include "CaptureTypes.h"

#include <atomic>
#include <functional>

namespace delmorra {

class RecorderCallbacks
{
public:
    // callback: the program's (or null: nothing is reported).
    explicit RecorderCallbacks(CRecoderCallback *callback);
    ~RecorderCallbacks();
    RecorderCallbacks(const RecorderCallbacks &) = delete;
    RecorderCallbacks &operator=(const RecorderCallbacks &) = delete;

    // The recording's reports, queued for callback. OnQuitRecorder is sent
    // for a finished Stop.
    capture::SessionEvents events();
    // Queues the report of a finished segment for callback (or nobody).
    capture::SegmentDoneFn segmentDone(CNextSegmentCallback *callback);

    // Delivers what is queued, then ends the thread: no callback follows.
    void finish();
    // The thread, for the recorder's other reports (its drawing canvas).
    CallbackThread &thread() { return m_thread; }

private:
    void post(std::function<void(CRecoderCallback *)> call);
    void postMeter(int nDevice, float fLevel);

    CRecoderCallback *m_pCallback;
    CallbackThread m_thread;
    std::atomic<float> m_fMeter[2] = {{0.0f}, {0.0f}};
    std::atomic<bool> m_bMeterQueued[2] = {{false}, {false}};
};

} // namespace delmorra
