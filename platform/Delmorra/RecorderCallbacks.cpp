/*
 * Turns the events of a capture session into calls on the program's receiver, each wrapped in a
 * closure and run on one callback thread. events() and segmentDone() hand out functions that hold
 * a bare this, so the object must outlive whatever may still call them. Meter levels go through a
 * slot and a flag per device instead of one closure per level.
 */
#include "RecorderCallbacks.h"

#include "EngineText.h"
#include "ThreadName.h"

#include <QString>

namespace delmorra {

RecorderCallbacks::RecorderCallbacks(CRecoderCallback *callback)
    : m_pCallback(callback)
{
    m_thread.post([] { capture::nameThisThread("rec-callbacks"); });
}

RecorderCallbacks::~RecorderCallbacks()
{
    // Queued meter reports read the level slots, which are declared after the thread and so
    // destroyed before it; the queue must be drained first.
    finish();
}

void RecorderCallbacks::finish()
{
    m_thread.finish();
}

void RecorderCallbacks::post(std::function<void(CRecoderCallback *)> call)
{
    if (m_pCallback)
        m_thread.post([cb = m_pCallback, call = std::move(call)] { call(cb); });
}

void RecorderCallbacks::postMeter(int nDevice, float fLevel)
{
    // The number indexes two-element arrays, so only 0 and 1 may pass.
    if (!m_pCallback || nDevice < 0 || nDevice > 1)
        return;
    // Stored before the flag is tested, so a report already waiting picks it up: 0.2 then 0.7
    // before the thread gets there gives one call with 0.7.
    m_fMeter[nDevice] = fLevel;
    if (m_bMeterQueued[nDevice].exchange(true))
        return; // the queued report will carry this level
    m_thread.post([this, nDevice] {
        // Cleared before the level is read; the other way round, a level arriving in between would
        // find the flag still set and never be reported.
        m_bMeterQueued[nDevice] = false;
        m_pCallback->OnAudioMeter(nDevice, m_fMeter[nDevice]);
    });
}

capture::SessionEvents RecorderCallbacks::events()
{
    capture::SessionEvents events;
    events.onError = [this](int nCode) { post([nCode](CRecoderCallback *cb) { cb->OnError(nCode); }); };
    events.onFinished = [this] { post([](CRecoderCallback *cb) { cb->OnQuitRecorder(); }); };
    events.onWindowMinimized = [this] { post([](CRecoderCallback *cb) { cb->OnWindowMinimized(); }); };
    events.onWindowRestored = [this] { post([](CRecoderCallback *cb) { cb->OnWindowRestore(); }); };
    events.onAudioMeter = [this](int nDevice, float fLevel) { postMeter(nDevice, fLevel); };
    events.onAudioDisconnected = [this](int nDevice) {
        post([nDevice](CRecoderCallback *cb) { cb->OnAudioDisconnected(nDevice); });
    };
    events.onAudioReconnected
        = [this](int nDevice) { post([nDevice](CRecoderCallback *cb) { cb->OnAudioReconnected(nDevice); }); };
    events.onAudioReinitialize = [this](int nDevice) {
        post([nDevice](CRecoderCallback *cb) { cb->OnAudioReinitialize(nDevice); });
    };
    events.onAudioReinitializeOk = [this](int nDevice) {
        post([nDevice](CRecoderCallback *cb) { cb->OnAudioReinitializeOk(nDevice); });
    };
    return events;
}

capture::SegmentDoneFn RecorderCallbacks::segmentDone(CNextSegmentCallback *callback)
{
    return [this, callback](const capture::SegmentResult &result) {
        if (!callback)
            return;
        NextSegmentInfo info;
        toEngineString(QString::fromStdString(result.strPath), info.fileName);
        info.errorCode = result.nError;
        info.fileSize = result.nBytes;
        info.duration = result.nDurationSec;
        // Goes to the segment's own callback, so it works even when the recorder has none. The
        // receiver's pointer is to the closure's copy and is good only during the call.
        m_thread.post([callback, info] { callback->OnPreSegmentCompleted(&info); });
    };
}

} // namespace delmorra
