#include "CaptureSession.h"

#include "FormatTable.h"
#include "PulseDevices.h"
#include "SoundFileReader.h"
#include "ThreadName.h"
#include "ThreadPriority.h"
#include "Utility/Log.h"

#include <future>

namespace capture {

namespace {
// How long after its stream opened an output that plays is waited for:
// the program's level meter has it render 100 ms ahead; the stream's own
// timing answer and a loaded machine's late wake-ups come on top.
const int64_t kFirstSoundWaitNs = 150000000LL;
// How long the encoder's opening waits for the recording's first picture.
const int kFirstPictureWaitMs = 1000;
} // namespace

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
        // Opening the encoder itself is left to the set-up in the background.
        m_pVideoEncoder = std::make_unique<VideoEncoder>();
        if (!m_pVideoEncoder->prepare(v, id, bGlobalHeader, strError))
            return false;
    }

    const bool bClicks = m_config.bVideo
        && !(m_config.audio.strLeftClickSound.empty() && m_config.audio.strRightClickSound.empty());
    const bool bSound
        = (m_config.audio.bSystem || m_config.audio.bMic || bClicks) && m_config.nFormat != FormatGif;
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
        // Opened in the background with the video encoder.
        m_pAudioEncoder = std::make_unique<AudioEncoder>();
        if (!m_pAudioEncoder->prepare(id, m_config.audio, bGlobalHeader, strError))
            return false;
        if (bClicks)
            readClickSounds();
    }
    if (!MuxFile::accepts(*m_pSpec, m_pVideoEncoder ? m_pVideoEncoder->context()->codec_id : AV_CODEC_ID_NONE,
            m_pAudioEncoder ? m_pAudioEncoder->context()->codec_id : AV_CODEC_ID_NONE, strError))
        return false;
    if (bSound && !createAudio(strError))
        return false;
    if (m_config.bVideo) {
        m_pCapture = std::make_unique<VideoCapture>(m_clock, m_config.video,
            m_pVideoEncoder->pictureFormat(), m_eventsInner, m_config.synthetic.paint);
        if (!m_pCapture->prepare(strError))
            return false;
        m_pOverlay = m_pCapture->overlay();
    }
    m_pWriter
        = std::make_unique<MediaWriter>(*m_pSpec, m_pVideoEncoder ? m_pVideoEncoder->context() : nullptr,
            m_pAudioEncoder ? m_pAudioEncoder->context() : nullptr, m_eventsInner);
    std::lock_guard<std::mutex> lock(m_setupMutex);
    m_threadSetup = std::thread(&CaptureSession::setUp, this);
    return true;
}

bool CaptureSession::createAudio(std::string &strError)
{
    const SyntheticSources &synthetic = m_config.synthetic;
    bool bPulseSystem = m_config.audio.bSystem;
    bool bPulseMic = m_config.audio.bMic;
    if (synthetic.sound) {
        for (AudioSource::Device device : {AudioSource::System, AudioSource::Microphone}) {
            const bool bSystem = device == AudioSource::System;
            if (!(synthetic.nSoundDevices & (bSystem ? 1u : 2u)) || !(bSystem ? bPulseSystem : bPulseMic))
                continue;
            (bSystem ? bPulseSystem : bPulseMic) = false;
            m_vecSources.push_back(std::make_unique<AudioSource>(m_clock, device, synthetic.sound,
                m_pAudioEncoder->rate(), m_pAudioEncoder->channels(), m_eventsInner));
        }
    }
    if ((bPulseSystem || bPulseMic) && !createPulseSources(bPulseSystem, bPulseMic, strError))
        return false;
    std::vector<AudioMixer::Input> inputs;
    for (const auto &source : m_vecSources) {
        const auto volume = m_config.audio.volume;
        const int nDevice = source->device();
        inputs.push_back({source.get(), [volume, nDevice] { return volume ? volume(nDevice) : 1.0f; }});
    }
    if (m_pClickSounds)
        inputs.push_back({m_pClickSounds.get(), {}});
    m_pMixer = std::make_unique<AudioMixer>(
        m_clock, *m_pAudioEncoder, inputs,
        [this](std::vector<AVPacket *> &pkts) { return m_pWriter->pushAll(pkts, StreamAudio); },
        m_eventsInner);
    return true;
}

void CaptureSession::readClickSounds()
{
    // A click sound is short; a long file the user picked sounds its start.
    const double kMaxSeconds = 3.0;
    const int nRate = m_pAudioEncoder->rate(), nChannels = m_pAudioEncoder->channels();
    std::vector<float> vecSounds[2];
    const std::string *pPaths[2] = {&m_config.audio.strLeftClickSound, &m_config.audio.strRightClickSound};
    for (int i = 0; i < 2; ++i) {
        std::string strError;
        if (!pPaths[i]->empty()
            && !SoundFileReader::read(*pPaths[i], nRate, nChannels, kMaxSeconds, vecSounds[i], strError))
            Log("Delmorra", 1, "click sound left out: %s", strError.c_str());
    }
    if (vecSounds[0].empty() && vecSounds[1].empty())
        return;
    Log("Delmorra", 1, "click sounds: left %s, right %s", vecSounds[0].empty() ? "none" : "on",
        vecSounds[1].empty() ? "none" : "on");
    m_pClickSounds = std::make_unique<ClickSoundTrack>(
        m_clock, nRate, nChannels, std::move(vecSounds[0]), std::move(vecSounds[1]));
}

// The devices are looked up here, so that a device that does not exist
// fails the creation; their streams are opened in the background.
bool CaptureSession::createPulseSources(bool bSystem, bool bMic, std::string &strError)
{
    const AudioSettings &a = m_config.audio;
    const int nRate = m_pAudioEncoder->rate(), nChannels = m_pAudioEncoder->channels();
    const PulseSnapshot devices = a.devices ? a.devices() : PulseDevices::query();
    if (!devices.bConnected) {
        m_nFailedDevice = bSystem ? AudioSource::System : AudioSource::Microphone;
        strError = "the sound server does not answer";
        return false;
    }
    if (bSystem) {
        const PulseDevice *out = devices.output(a.strSinkName);
        if (!out || out->strMonitor.empty()) {
            m_nFailedDevice = AudioSource::System;
            strError = "no such output: " + a.strSinkName;
            return false;
        }
        m_vecSources.push_back(std::make_unique<AudioSource>(m_clock, AudioSource::System, out->strMonitor,
            a.strSinkName.empty(), out->nRate, out->nChannels, nRate, nChannels, a.nSystemDelayMs,
            m_eventsInner));
    }
    if (bMic) {
        const PulseDevice *in = devices.input(a.strSourceName);
        if (!in) {
            m_nFailedDevice = AudioSource::Microphone;
            strError = "no such input: " + a.strSourceName;
            return false;
        }
        m_vecSources.push_back(std::make_unique<AudioSource>(m_clock, AudioSource::Microphone, in->strName,
            a.strSourceName.empty(), in->nRate, in->nChannels, nRate, nChannels, a.nMicDelayMs,
            m_eventsInner));
        m_vecSources.back()->setPitch(a.nMicPitch);
    }
    return true;
}

void CaptureSession::setUp()
{
    nameThisThread("rec-setup");
    const int64_t nStart = MediaClock::nowNs();
    // A stop interrupted while it rewrote a file left a copy in the folder.
    const size_t nSlash = m_config.strPath.rfind('/');
    MuxFile::removeLeftovers(
        nSlash == std::string::npos ? std::string() : m_config.strPath.substr(0, nSlash));
    // The encoders open once the screen's buffers and the sound streams
    // are there and a start asked for meanwhile has begun with them (its
    // first pictures wait for the encoder in the pool): on a few loaded
    // CPUs an encoder's opening (some start dozens of threads) would keep
    // the recording's first moment waiting. With a countdown all of it is
    // done before the start.
    std::promise<void> inputsOpened;
    std::future<void> inputsOpenedSoon = inputsOpened.get_future();
    std::string strEncodeError;
    int nEncodeError = -1;
    std::thread encoder([this, &strEncodeError, &nEncodeError, &inputsOpenedSoon] {
        // The encoder's own threads, started here, keep this name; they are
        // raised with the encoding once the recording runs. Until then the
        // set-up shares the CPUs evenly with the X server and the windows.
        nameThisThread("rec-encoder");
        inputsOpenedSoon.wait();
        nEncodeError = openEncoders(strEncodeError);
    });
    std::string strError;
    int nError = openInputs(strError);
    // The screen and the sound are ready: a start asked for by now begins
    // here, while the encoder may still be opening. The first pictures wait
    // in the frame clock's pool and the sound in the sources' timelines
    // until the file and the encoders take them.
    if (markInputsReady(nError) && startClock() && m_pCapture) {
        // The clock's thread gets to its first picture before the encoder
        // starts its own threads.
        m_pCapture->waitFirstSlot(kFirstPictureWaitMs);
    }
    inputsOpened.set_value();
    if (nError < 0 && m_pCapture)
        m_pCapture->fillPool();
    encoder.join();
    if (nError < 0 && nEncodeError >= 0) {
        nError = nEncodeError;
        strError = strEncodeError;
    }
    if (nError >= 0)
        Log("Delmorra", 1, "recording %s cannot start: %s", m_config.strPath.c_str(), strError.c_str());
    else
        Log("Delmorra", 1, "recording %s set up in %lld ms", m_config.strPath.c_str(),
            (long long)((MediaClock::nowNs() - nStart) / 1000000));
    m_nSetupError = nError;
    // A start asked for while the set-up ran happens now, on this thread:
    // the caller did not wait for it.
    bool bStart = false;
    {
        std::lock_guard<std::mutex> lock(m_startMutex);
        m_bSetUpDone = true;
        bStart = m_bStartAsked;
    }
    if (bStart && !startNow() && m_onLateStartFailed)
        m_onLateStartFailed();
}

// The video encoder and the sound encoder, and the container's check of
// them; warmed up while no start is asked for. The error code, -1 none.
int CaptureSession::openEncoders(std::string &strError)
{
    if (m_pAudioEncoder && !m_pAudioEncoder->openCodec(strError))
        return ErrEncode;
    if (m_pVideoEncoder && !m_pVideoEncoder->openCodec(strError))
        return ErrEncode;
    if (!MuxFile::check(*m_pSpec, m_pVideoEncoder ? m_pVideoEncoder->context() : nullptr,
            m_pAudioEncoder ? m_pAudioEncoder->context() : nullptr, strError))
        return ErrWrite;
    if (m_pVideoEncoder)
        m_pVideoEncoder->warmUp(m_bStartAsked);
    return -1;
}

// What the recording's first moment needs: the sound streams first (an
// output's monitor hands a new stream what its output renders next, which
// may be a while away), then the screen's buffer and first picture, and
// the first sound. The error code, -1 none.
int CaptureSession::openInputs(std::string &strError)
{
    const int64_t nStart = MediaClock::nowNs();
    std::string strSoundError;
    int nSoundError = -1, nSoundDevice = -1;
    for (auto &source : m_vecSources) {
        if (nSoundError < 0 && !source->open(strSoundError)) {
            nSoundDevice = source->device();
            nSoundError = ErrSoundDeviceLost;
        }
    }
    const int64_t nSoundOpened = MediaClock::nowNs();
    const bool bScreen = !m_pCapture || m_pCapture->open(strError);
    Log("Delmorra", 1, "sound streams opened in %lld ms, the screen's buffers %lld ms after them",
        (long long)((nSoundOpened - nStart) / 1000000), (long long)((MediaClock::nowNs() - nSoundOpened) / 1000000));
    if (!bScreen)
        return ErrUnknown;
    if (nSoundError >= 0) {
        m_nFailedDevice = nSoundDevice;
        strError = strSoundError;
        return nSoundError;
    }
    std::string strClickError;
    if (m_pClickSounds && !m_pClickSounds->start(strClickError))
        Log("Delmorra", 1, "clicks make no sound: %s", strClickError.c_str());
    waitFirstSound(nSoundOpened + kFirstSoundWaitNs);
    return -1;
}

bool CaptureSession::markInputsReady(int nError)
{
    std::lock_guard<std::mutex> lock(m_startMutex);
    m_bInputsReady = nError < 0;
    return m_bInputsReady && m_bStartAsked;
}

void CaptureSession::waitFirstSound(int64_t nDeadlineNs)
{
    // An output that plays something hands a new stream of its monitor
    // only what it renders after the stream opened: the sound rendered
    // before (up to two seconds ahead of what is heard, for a player at
    // its default latency) cannot be had. The next render comes within a
    // fragment of the stream with the least latency on the output (the
    // program's level meter, kept a while after the program lets it go)
    // and holds what plays from then on: the recording starts once it is
    // there, so that the file has the sound from its first moment. With no
    // such stream the output renders seconds ahead and the start does not
    // wait for that: the file's first moments then have no system sound.
    const int64_t nSince = MediaClock::nowNs();
    for (auto &source : m_vecSources) {
        if (source->mayMissSound() && !source->waitFirstSound(nDeadlineNs))
            Log("Delmorra", 1, "sound device %d delivered nothing yet; the recording starts without it",
                source->device());
    }
    if (!m_vecSources.empty())
        Log("Delmorra", 1, "first sound waited for %lld ms", (long long)((MediaClock::nowNs() - nSince) / 1000000));
}

bool CaptureSession::waitSetUp() const
{
    std::lock_guard<std::mutex> lock(m_setupMutex);
    if (m_threadSetup.joinable())
        m_threadSetup.join();
    return m_nSetupError < 0;
}

bool CaptureSession::start(std::function<void()> onLateFailure)
{
    if (!m_pWriter)
        return false;
    bool bClock = false, bSetUpDone = false;
    {
        std::lock_guard<std::mutex> lock(m_startMutex);
        if (m_bStartAsked)
            return false;
        m_bStartAsked = true;
        m_nAskedNs = MediaClock::nowNs();
        bClock = m_bInputsReady;
        bSetUpDone = m_bSetUpDone;
        // Otherwise the set-up starts the clock and the file when it is
        // that far.
        if (!bSetUpDone)
            m_onLateStartFailed = std::move(onLateFailure);
    }
    if (!bSetUpDone) {
        if (bClock)
            startClock();
        return true;
    }
    waitSetUp();
    return startNow();
}

// The recording's time 0: the frame clock takes its first picture now and
// the sources keep their sound from now on, whether or not the encoders and
// the file are ready yet. Called by the caller of start() or by rec-setup,
// whichever sees both the start asked for and the screen and sound ready,
// and by startNow() for a start asked for once all was ready; a second
// call does nothing (false).
bool CaptureSession::startClock()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return startClockLocked();
}

bool CaptureSession::startClockLocked()
{
    if (m_bStarted || m_bFinished)
        return false;
    m_bStarted = true;
    m_nStartRealNs = MediaClock::nowNs();
    m_clock.start(m_nStartRealNs);
    // A pause that came before the recording really began holds from its
    // first moment.
    if (m_bPauseEarly)
        m_clock.pause(m_nStartRealNs);
    if (m_pCapture)
        m_pCapture->start();
    Log("Delmorra", 1, "recording %s started %.1f ms after it was asked", m_config.strPath.c_str(),
        (m_nStartRealNs - m_nAskedNs) / 1e6);
    return true;
}

// The file and the encoding, once the set-up is done, and the clock when it
// has not started yet (a start asked for once all was ready: the file is
// there before the first picture, as the program's windows may still be
// drawing what the recording is to show from its first picture).
bool CaptureSession::startNow()
{
    if (m_nSetupError >= 0) {
        reportError(m_nSetupError);
        return false;
    }
    {
        // A stop asked for before the file was written (within the set-up's
        // first moments) leaves no file, as no file had been begun.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_bWriting || m_bFinished || m_bStopping) {
            if (m_bStopping && !m_bFinished)
                Log("Delmorra", 1, "recording %s stopped before its file was begun: no file", m_config.strPath.c_str());
            return false;
        }
    }
    std::string strError;
    std::unique_ptr<MuxFile> file = m_pWriter->createFile(m_config.strPath, strError);
    if (!file) {
        Log("Delmorra", 1, "%s", strError.c_str());
        reportError(ErrWrite);
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_bWriting || m_bFinished || m_bStopping) {
            file->discard();
            return false;
        }
        m_pWriter->open(std::move(file));
        m_bWriting = true;
        m_pWriter->start();
        if (m_pCapture)
            m_threadEncode = std::thread(&CaptureSession::encodeLoop, this);
        if (m_pMixer)
            m_pMixer->start();
        m_nWritingNs = MediaClock::nowNs();
        startClockLocked();
    }
    Log("Delmorra", 1, "recording %s written from %.1f ms after it was asked", m_config.strPath.c_str(),
        (m_nWritingNs - m_nAskedNs) / 1e6);
    return true;
}

void CaptureSession::pause()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bStarted && !m_bStopping)
        m_clock.pause(MediaClock::nowNs());
    else if (!m_bStarted)
        m_bPauseEarly = true;
}

void CaptureSession::resume()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bPauseEarly = false;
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
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bWriting || m_bStopping || m_bFinished)
            return 1;
    }
    // The new file is created first, outside the lock: a slow disk delays
    // only this call.
    std::string strError;
    std::unique_ptr<MuxFile> file = m_pWriter->createFile(strPath, strError);
    if (!file) {
        Log("Delmorra", 1, "next segment %s: %s", strPath.c_str(), strError.c_str());
        return 2;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bStopping || m_bFinished) {
        file->discard();
        return 1;
    }
    std::lock_guard<std::mutex> cutLock(m_cutMutex);
    const int64_t nNow = std::max<int64_t>(0, m_clock.mediaNow());
    int64_t nVideoCut = 0, nCutNs = 0;
    if (m_pCapture) {
        // The first slot that neither the frame clock nor the encoder has
        // reached: the picture there (or the next one) becomes a key frame
        // and opens the new file.
        const int64_t nPeriod = m_pCapture->periodNs();
        nVideoCut = std::max({nNow / nPeriod + 1, m_nLastEncodedPts + 1, m_nLastCut + 1});
        nCutNs = nVideoCut * nPeriod;
        m_nLastCut = nVideoCut;
    } else {
        // Sound only: a little ahead of what the mixer may have taken.
        nCutNs = std::max<int64_t>(nNow + 20000000LL, m_nLastCut + 1);
        m_nLastCut = nCutNs;
    }
    const int64_t nAudioCut = m_pAudioEncoder ? nCutNs * m_pAudioEncoder->rate() / 1000000000LL : 0;
    // The writer knows the cut before the encoder can meet it.
    if (!m_pWriter->addSegment(std::move(file), nVideoCut, nAudioCut, std::move(done)))
        return 1;
    if (m_pCapture)
        m_dequeCuts.push_back(nVideoCut);
    m_nSegmentStartNs = nCutNs;
    return 0;
}

int64_t CaptureSession::passCuts(int64_t nPts)
{
    std::lock_guard<std::mutex> lock(m_cutMutex);
    m_nLastEncodedPts = nPts;
    int64_t nCut = INT64_MAX;
    while (!m_dequeCuts.empty() && m_dequeCuts.front() <= nPts) {
        nCut = std::min(nCut, m_dequeCuts.front());
        m_dequeCuts.pop_front();
    }
    return nCut;
}

void CaptureSession::encodeLoop()
{
    nameThisThread("rec-encode");
    ThreadPriority::raiseForEncoder("video encoder");
    ThreadPriority::raiseEncoderThreads("rec-encoder");
    const VideoEncoder::PacketSink sink = [this](AVPacket *pkt) { return m_pWriter->push(pkt, StreamVideo); };
    CapturedFrame frame;
    int64_t nLastPts = -1;
    // The last picture is kept: constant frame rate shows it again for the
    // slots without one, and both show it to the end of the recording.
    int nLastPicture = -1;
    const int64_t nMaxRepeat = maxRepeats();
    while (m_pCapture->frames().pop(frame)) {
        const int64_t nCut = passCuts(frame.nPts);
        const bool bKey = nCut != INT64_MAX;
        // Constant frame rate: slots the clock missed or dropped show the
        // last picture again (bounded, so a long stall does not flood). A
        // new segment file begins with a fresh key picture, not a repeat.
        if (m_config.video.bCfr && nLastPicture >= 0)
            repeatPicture(nLastPicture, std::max(nLastPts + 1, frame.nPts - nMaxRepeat), std::min(frame.nPts, nCut), sink);
        nLastPts = frame.nPts;
        if (!m_bEncodeFailed) {
            if (!m_pVideoEncoder->encode(m_pCapture->picture(frame.nPicture), frame.nPts, bKey, sink)) {
                m_bEncodeFailed = true;
                if (!m_pWriter->hasFailed())
                    reportError(ErrEncode);
            } else if (m_nEncoded++ == 0) {
                const int64_t nNow = MediaClock::nowNs();
                m_nFirstFrameNs = nNow - m_nStartRealNs;
                Log("Delmorra", 1, "first picture encoded %.1f ms after the start was asked",
                    (nNow - m_nAskedNs) / 1e6);
            }
        }
        if (nLastPicture >= 0)
            m_pCapture->releasePicture(nLastPicture);
        nLastPicture = frame.nPicture;
    }
    if (nLastPicture >= 0) {
        showToTheEnd(nLastPicture, nLastPts, sink);
        m_pCapture->releasePicture(nLastPicture);
    }
    if (!m_bEncodeFailed && !m_pVideoEncoder->flush(sink) && !m_pWriter->hasFailed())
        reportError(ErrEncode);
}

void CaptureSession::showToTheEnd(int nPicture, int64_t nPts, const VideoEncoder::PacketSink &sink)
{
    // The slots from the last picture to the stop (the clock may not have
    // reached them on a loaded machine) show it again: the file lasts as
    // long as the recording did. A variable frame rate needs it only once,
    // in the last slot.
    const int64_t nPeriod = m_pCapture->periodNs();
    const int64_t nEndSlot = (m_nLengthNs.load() + nPeriod - 1) / nPeriod;
    const int64_t nRepeats = m_config.video.bCfr ? maxRepeats() : 1;
    repeatPicture(nPicture, std::max(nPts + 1, nEndSlot - nRepeats), nEndSlot, sink);
}

int64_t CaptureSession::maxRepeats() const
{
    // Ten seconds: a long stall does not flood the file.
    return int64_t(m_config.video.nFps) * 10;
}

void CaptureSession::repeatPicture(
    int nPicture, int64_t nFrom, int64_t nEnd, const VideoEncoder::PacketSink &sink)
{
    AVFrame *pPicture = m_pCapture->picture(nPicture);
    for (int64_t p = nFrom; p < nEnd && !m_bEncodeFailed; ++p) {
        if (!m_pVideoEncoder->encode(pPicture, p, false, sink))
            m_bEncodeFailed = true;
    }
}

void CaptureSession::finishAll()
{
    // A stop during the set-up does not wait for the first sound.
    for (auto &source : m_vecSources)
        source->endFirstSoundWait();
    waitSetUp();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_bFinished)
            return;
        m_bFinished = true;
        m_bStopping = true;
    }
    if (!m_bWriting) {
        // Nothing was written (the set-up failed, or the stop came first);
        // a frame clock that ran meanwhile ends with its pictures.
        for (auto &source : m_vecSources)
            source->stop();
        m_pCapture.reset();
        return;
    }
    const int64_t nEnd = m_clock.mediaNow();
    m_nLengthNs = nEnd;
    if (m_pMixer)
        m_pMixer->endAt(nEnd);
    if (m_pCapture)
        m_pCapture->stop();
    if (m_threadEncode.joinable())
        m_threadEncode.join();
    // Finishing the file needs neither the pictures nor the video encoder's
    // memory: given back first, the stop does not peak above the recording.
    if (m_pCapture)
        m_pCapture->freePictures();
    if (m_pVideoEncoder)
        m_pVideoEncoder->close();
    if (m_pMixer)
        m_pMixer->finish();
    for (auto &source : m_vecSources)
        source->stop();
    if (m_pClickSounds)
        m_pClickSounds->stop();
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
        nameThisThread("rec-stop");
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
