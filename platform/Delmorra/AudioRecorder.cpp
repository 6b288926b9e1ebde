/*
 * Wraps a capture session as a recorder object that the program drives by plain calls and integer
 * results. The create function builds the object and opens its session, Start begins recording,
 * and Release ends the session and deletes the recorder. Reports travel from the session through
 * m_callbacks to the program, so the callbacks are built before the session and finished after it.
 */
#include "AudioRecorder.h"

#include "EngineLog.h"
#include "EngineText.h"
#include "RecorderSetup.h"
#include "SoundDevices.h"

namespace delmorra {

AudioRecorder::AudioRecorder(CRecoderCallback *callback, const capture::SessionConfig &config)
    : m_callbacks(callback)
    , m_pSession(std::make_unique<capture::CaptureSession>(config, m_callbacks.events()))
{
}

AudioRecorder::~AudioRecorder() = default;

AudioRecorder *AudioRecorder::create(CRecoderCallback *callback, const capture::SessionConfig &config)
{
    AudioRecorder *recorder = new AudioRecorder(callback, config);
    // A recorder whose session did not open is deleted directly instead of through Release, and
    // the caller gets null.
    if (!RecorderSetup::openSession(*recorder->m_pSession, "scCreateAudioRecorder", config.strPath)) {
        delete recorder;
        return nullptr;
    }
    return recorder;
}

void AudioRecorder::Release()
{
    m_pSession->release();
    // The reports of the end reach the program before Release returns;
    // none follows it.
    m_callbacks.finish();
    delete this;
}

int AudioRecorder::Start()
{
    // Turns the session's true or false into the engine's 0 for success and -1 for failure.
    return RecorderSetup::startSession(*m_pSession) ? 0 : -1;
}

int AudioRecorder::Pause()
{
    m_pSession->pause();
    return 0;
}

int AudioRecorder::Resume()
{
    m_pSession->resume();
    return 0;
}

int AudioRecorder::GetInfo(RecordResultInfo *info)
{
    return RecorderSetup::resultInfo(*m_pSession, info);
}

int AudioRecorder::NextSegment(CNextSegmentCallback *callback, const char16_t path[kScMediaPathLen])
{
    return m_pSession->nextSegment(engineUtf8(path, kScMediaPathLen), m_callbacks.segmentDone(callback));
}

void AudioRecorder::StartAudioMeter()
{
    m_pSession->setMeter(true);
}

void AudioRecorder::StopAudioMeter()
{
    m_pSession->setMeter(false);
}

} // namespace delmorra
