#include "CaptureSession.h"

#include "FormatTable.h"
#include "PulseDevices.h"
#include "ThreadName.h"
#include "Utility/Log.h"

namespace capture {

CaptureSession::CaptureSession(const SessionConfig &config, const SessionEvents &events)
    : m_config(config)
    , m_events(events)
{
    // Only the first failure of a recording is reported: the owner stops on it.
    m_eventsInner = events;
    m_eventsInner.onError = [this](int nCode) { reportError(nCode); };
}

CaptureSession::~CaptureSession()
{
    release();
}

void CaptureSession::reportError(int nCode)
{
    if (m_bErrorReported.exchange(true))
        return;
    Log("Delmorra", 1, "recording of %s failed with code %d", m_config.strPath.c_str(), nCode);
    if (m_events.onError)
        m_events.onError(nCode);
}

bool CaptureSession::create(std::string &strError)
{
    m_pSpec = FormatTable::format(m_config.nFormat);
    if (!m_pSpec) {
        strError = "unknown format " + std::to_string(m_config.nFormat);
        return false;
    }
    if (m_pSpec->bVideo != m_config.bVideo) {
        strError
            = std::string(m_pSpec->szMuxer) + (m_config.bVideo ? " holds no video" : " is a video format");
        return false;
    }
    const bool bGlobalHeader = m_pSpec && [this] {
        const AVOutputFormat *fmt = av_guess_format(m_pSpec->szMuxer, nullptr, nullptr);
        return fmt && (fmt->flags & AVFMT_GLOBALHEADER);
    }();

    if (m_config.bVideo) {
        VideoSettings &v = m_config.video;
        // Encoders of 4:2:0 pictures need even sizes.
        v.nWidth &= ~1;
        v.nHeight &= ~1;
        if (v.nWidth < 16 || v.nHeight < 16) {
            strError = "the area is too small";
            return false;
        }
        v.nFps = std::max(1, std::min(120, v.nFps));
        const AVCodecID id = FormatTable::videoCodec(m_config.nFormat, v.nCodec);
        if (id == AV_CODEC_ID_NONE) {
            strError = "the format does not take video codec " + std::to_string(v.nCodec);
            return false;
        }
        m_pVideoEncoder = std::make_unique<VideoEncoder>();
        if (!m_pVideoEncoder->open(v, id, bGlobalHeader, strError))
            return false;
    }

    const bool bSound = (m_config.audio.bSystem || m_config.audio.bMic) && m_config.nFormat != FormatGif;
    if (!m_config.bVideo && !bSound) {
        strError = "no sound source chosen";
        return false;
    }
    if (bSound) {
        const AVCodecID id = FormatTable::audioCodec(m_config.nFormat, m_config.audio.nCodec);
        if (id == AV_CODEC_ID_NONE) {
            strError = "the format does not take sound codec " + std::to_string(m_config.audio.nCodec);
            return false;
        }
        m_pAudioEncoder = std::make_unique<AudioEncoder>();
        if (!m_pAudioEncoder->open(id, m_config.audio, bGlobalHeader, strError))
            return false;
    }
    if (!MuxFile::check(*m_pSpec, m_pVideoEncoder ? m_pVideoEncoder->context() : nullptr,
            m_pAudioEncoder ? m_pAudioEncoder->context() : nullptr, strError))
        return false;

    // The encoder's warm-up and the screen buffers' first touch both take a
    // while; they overlap.
    std::thread warmUp;
    if (m_pVideoEncoder)
        warmUp = std::thread([this] { m_pVideoEncoder->warmUp(); });
    const bool bOpened = openSources(bSound, strError);
    if (warmUp.joinable())
        warmUp.join();
    if (!bOpened)
        return false;
    m_pWriter
        = std::make_unique<MediaWriter>(*m_pSpec, m_pVideoEncoder ? m_pVideoEncoder->context() : nullptr,
            m_pAudioEncoder ? m_pAudioEncoder->context() : nullptr, m_eventsInner);
    return true;
}

bool CaptureSession::openSources(bool bSound, std::string &strError)
{
    if (m_config.bVideo) {
        m_pCapture = std::make_unique<VideoCapture>(m_clock, m_config.video, m_eventsInner);
        if (!m_pCapture->open(strError))
            return false;
        m_pOverlay = m_pCapture->overlay();
    }
    return !bSound || openAudio(strError);
}

bool CaptureSession::openAudio(std::string &strError)
{
    const AudioSettings &a = m_config.audio;
    const PulseSnapshot devices = PulseDevices::query();
    if (!devices.bConnected) {
        m_nFailedDevice = a.bSystem ? AudioSource::System : AudioSource::Microphone;
        strError = "the sound server does not answer";
        return false;
    }
    const int nRate = m_pAudioEncoder->rate(), nChannels = m_pAudioEncoder->channels();
    std::vector<AudioMixer::Input> inputs;
    if (a.bSystem) {
        const PulseDevice *out = devices.output(a.strSinkName);
        if (!out || out->strMonitor.empty()) {
            m_nFailedDevice = AudioSource::System;
            strError = "no such output: " + a.strSinkName;
            return false;
        }
        m_vecSources.push_back(std::make_unique<AudioSource>(m_clock, AudioSource::System, out->strMonitor,
            a.strSinkName.empty(), out->nRate, out->nChannels, nRate, nChannels, a.nSystemDelayMs,
            m_eventsInner));
        inputs.push_back(
            {m_vecSources.back().get(), [a] { return a.volume ? a.volume(AudioSource::System) : 1.0f; }});
    }
    if (a.bMic) {
        const PulseDevice *in = devices.input(a.strSourceName);
        if (!in) {
            m_nFailedDevice = AudioSource::Microphone;
            strError = "no such input: " + a.strSourceName;
            return false;
        }
        m_vecSources.push_back(std::make_unique<AudioSource>(m_clock, AudioSource::Microphone, in->strName,
            a.strSourceName.empty(), in->nRate, in->nChannels, nRate, nChannels, a.nMicDelayMs,
            m_eventsInner));
        inputs.push_back(
            {m_vecSources.back().get(), [a] { return a.volume ? a.volume(AudioSource::Microphone) : 1.0f; }});
    }
    for (auto &source : m_vecSources) {
        if (!source->open(strError)) {
            m_nFailedDevice = source->device();
            return false;
        }
    }
    m_pMixer = std::make_unique<AudioMixer>(
        m_clock, *m_pAudioEncoder, inputs,
        [this](AVPacket *pkt) { return m_pWriter->push(pkt, StreamAudio); }, m_eventsInner);
    return true;
}

bool CaptureSession::start()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bStarted || m_bFinished || !m_pWriter)
        return false;
    std::string strError;
    if (!m_pWriter->open(m_config.strPath, strError)) {
        Log("Delmorra", 1, "%s", strError.c_str());
        reportError(ErrWrite);
        return false;
    }
    m_bStarted = true;
    m_pWriter->start();
    if (m_pCapture)
        m_threadEncode = std::thread(&CaptureSession::encodeLoop, this);
    if (m_pMixer)
        m_pMixer->start();
    m_nStartRealNs = MediaClock::nowNs();
    m_clock.start(m_nStartRealNs);
    if (m_pCapture)
        m_pCapture->start();
    Log("Delmorra", 1, "recording %s started", m_config.strPath.c_str());
    return true;
}

void CaptureSession::pause()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bStarted && !m_bStopping)
        m_clock.pause(MediaClock::nowNs());
}

void CaptureSession::resume()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bStarted || m_bStopping)
        return;
    m_clock.resume(MediaClock::nowNs());
    if (m_pCapture)
        m_pCapture->wake();
}

void CaptureSession::info(int &nSeconds, int64_t &nBytes) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    nSeconds = 0;
    nBytes = 0;
    if (!m_bStarted)
        return;
    const int64_t nNs = m_clock.mediaNow() - m_nSegmentStartNs;
    nSeconds = int(std::max<int64_t>(0, nNs) / 1000000000LL);
    nBytes = m_pWriter ? m_pWriter->bytes() : 0;
}

int CaptureSession::nextSegment(const std::string &strPath, SegmentDoneFn done)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bStarted || m_bStopping || m_bFinished)
        return 1;
    const int64_t nNow = std::max<int64_t>(0, m_clock.mediaNow());
    int64_t nVideoCut = 0, nCutNs = 0;
    if (m_pCapture) {
        // The first slot the frame clock has not reached yet: that picture is
        // made a key frame and opens the new file.
        const int64_t nPeriod = m_pCapture->periodNs();
        nVideoCut = nNow / nPeriod + 1;
        nCutNs = nVideoCut * nPeriod;
    } else {
        nCutNs = nNow + 20000000LL;
    }
    const int64_t nAudioCut = m_pAudioEncoder ? nCutNs * m_pAudioEncoder->rate() / 1000000000LL : 0;
    std::string strError;
    if (!m_pWriter->beginSegment(strPath, nVideoCut, nAudioCut, std::move(done), strError)) {
        Log("Delmorra", 1, "next segment %s: %s", strPath.c_str(), strError.c_str());
        return 2;
    }
    m_nForceKeyPts = nVideoCut;
    m_nSegmentStartNs = nCutNs;
    return 0;
}

void CaptureSession::encodeLoop()
{
    nameThisThread("rec-encode");
    auto sink = [this](AVPacket *pkt) { return m_pWriter->push(pkt, StreamVideo); };
    CapturedFrame frame;
    int64_t nLastPts = -1;
    const int64_t nMaxRepeat = int64_t(m_config.video.nFps) * 10;
    while (m_pCapture->frames().pop(frame)) {
        // Constant frame rate: slots the clock missed or dropped show the
        // last picture again (bounded, so a long stall does not flood).
        if (m_config.video.bCfr && nLastPts >= 0 && !m_bEncodeFailed) {
            for (int64_t p = std::max(nLastPts + 1, frame.nPts - nMaxRepeat); p < frame.nPts; ++p) {
                if (p >= m_nForceKeyPts)
                    break; // a new segment file begins with a fresh key picture
                if (!m_pVideoEncoder->repeat(p, sink)) {
                    m_bEncodeFailed = true;
                    break;
                }
            }
        }
        nLastPts = frame.nPts;
        if (!m_bEncodeFailed) {
            int64_t nForce = m_nForceKeyPts;
            const bool bKey
                = frame.nPts >= nForce && m_nForceKeyPts.compare_exchange_strong(nForce, INT64_MAX);
            if (!m_pVideoEncoder->encode(
                    m_pCapture->buffer(frame.nBuffer), m_pCapture->stride(), frame.nPts, bKey, sink)) {
                m_bEncodeFailed = true;
                if (!m_pWriter->hasFailed())
                    reportError(ErrEncode);
            } else if (m_nEncoded++ == 0) {
                m_nFirstFrameNs = MediaClock::nowNs() - m_nStartRealNs;
            }
        }
        m_pCapture->releaseBuffer(frame.nBuffer);
    }
    if (!m_bEncodeFailed && !m_pVideoEncoder->flush(sink) && !m_pWriter->hasFailed())
        reportError(ErrEncode);
}

void CaptureSession::finishAll()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_bFinished)
            return;
        m_bFinished = true;
        m_bStopping = true;
    }
    if (!m_bStarted) {
        for (auto &source : m_vecSources)
            source->stop();
        m_pCapture.reset();
        return;
    }
    const int64_t nEnd = m_clock.mediaNow();
    if (m_pMixer)
        m_pMixer->endAt(nEnd);
    if (m_pCapture)
        m_pCapture->stop();
    if (m_threadEncode.joinable())
        m_threadEncode.join();
    if (m_pMixer)
        m_pMixer->finish();
    for (auto &source : m_vecSources)
        source->stop();
    m_pWriter->finish();
    Log("Delmorra", 1,
        "recording %s finished at %.3f s: %lld frames, %lld missed slots, %lld dropped, %lld samples",
        m_config.strPath.c_str(), nEnd / 1e9, (long long)m_nEncoded.load(), (long long)missedSlots(),
        (long long)droppedFrames(), (long long)(m_pMixer ? m_pMixer->mixedPos() : 0));
}

void CaptureSession::stopAsync()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_threadStop.joinable() || m_bFinished)
        return;
    m_bStopping = true;
    m_threadStop = std::thread([this] {
        finishAll();
        if (m_events.onFinished)
            m_events.onFinished();
    });
}

void CaptureSession::release()
{
    if (m_threadStop.joinable())
        m_threadStop.join();
    finishAll();
}

void CaptureSession::setMeter(bool bOn)
{
    for (auto &source : m_vecSources)
        source->setMeter(bOn);
}

} // namespace capture
