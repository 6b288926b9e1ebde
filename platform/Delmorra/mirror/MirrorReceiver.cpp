#include "MirrorReceiver.h"

#include "CallbackThread.h"
#include "EngineLog.h"
#include "EngineText.h"
#include "MirrorDecoder.h"
#include "MirrorFeed.h"
#include "MirrorLink.h"
#include "MirrorSound.h"
#include "MirrorView.h"
#include "capture/SnapshotWriter.h"
#include "capture/ThreadName.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <functional>
#include <map>
#include <condition_variable>
#include <thread>

namespace delmorra {

namespace {

constexpr int kConnectTimeoutMs = 5000;
// How long Release waits for each thread before it leaves it to end alone.
constexpr int kThreadWaitMs = 2000;
// Pictures the decoder may refuse in a row before the stream counts as
// broken (a lost key frame spoils a few).
constexpr int kMaxDecodeFailures = 30;
// Phone events reported per second at most (a real phone sends a few).
constexpr int kMaxEventsPerSecond = 20;

} // namespace

// What the threads and the object share; the threads hold it too, so a
// thread left to end alone never touches freed memory.
struct MirrorSession
{
    std::atomic<bool> bStop{false};
    CallbackThread callbacks;
    CMirrorRecorderCallback *pCallback = nullptr;
    std::string strVideo;
    std::string strAudio;
    // The phone comes when its user chooses (an AirPlay receiver waits
    // for it); otherwise a link that stays quiet counts as gone.
    bool bWaitForPhone = false;
    MirrorView *pView = nullptr; // owned; freed last by the object
    MirrorSound sound;
    // What recordings take; live from creation to Release.
    std::shared_ptr<MirrorFeed> pFeed = std::make_shared<MirrorFeed>();

    std::mutex mutex; // guards the fields below
    std::condition_variable threadEnded;
    int nRunning = 0;
    bool bConnected = false;
    bool bEnded = false;
    int nWidth = 0;
    int nHeight = 0;
    AVFrame *pLast = nullptr; // the last picture, for snapshots
    std::map<std::string, int> events; // last value reported per event
    // Event reports in the current second: a phone that flips a value
    // without end must not fill the program's queue.
    std::int64_t nEventSecond = 0;
    int nEventsThisSecond = 0;

    ~MirrorSession()
    {
        av_frame_free(&pLast);
        delete pView;
    }

    void report(std::function<void(CMirrorRecorderCallback *)> call)
    {
        CMirrorRecorderCallback *pCb = pCallback;
        if (pCb)
            callbacks.post([pCb, call] { call(pCb); });
    }

    void packetArrived()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (bConnected || bEnded)
                return;
            bConnected = true;
        }
        engineLog("Mirror: connected");
        report([](CMirrorRecorderCallback *pCb) { pCb->OnConnected(); });
    }

    // The one end of the session: the first caller reports, and both
    // threads are asked to stop.
    void end(bool bError, const std::string &strWhy)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (bEnded)
                return;
            bEnded = true;
        }
        bStop.store(true);
        engineLog("Mirror: %s (%s)", bError ? "stream refused" : "disconnected", strWhy.c_str());
        if (bError)
            report([](CMirrorRecorderCallback *pCb) { pCb->OnErrorOccurred(MirrorReceiver::kHrBadStream); });
        else
            report([](CMirrorRecorderCallback *pCb) { pCb->OnDisconnected(); });
    }

    void pictureDecoded(const AVFrame *pFrame)
    {
        bool bNewSize = false;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (pFrame->width != nWidth || pFrame->height != nHeight) {
                nWidth = pFrame->width;
                nHeight = pFrame->height;
                bNewSize = true;
            }
            if (!pLast)
                pLast = av_frame_alloc();
            av_frame_unref(pLast);
            av_frame_ref(pLast, pFrame);
        }
        if (bNewSize) {
            const int nW = pFrame->width;
            const int nH = pFrame->height;
            engineLog("Mirror: picture %dx%d", nW, nH);
            report([nW, nH](CMirrorRecorderCallback *pCb) { pCb->OnVideoSizeChanged(nW, nH); });
        }
        pFeed->putPicture(pFrame);
        pView->show(pFrame);
    }

    // Events are reported when their value changes, so a flood of the same
    // one costs nothing.
    void eventArrived(const std::vector<std::uint8_t> &payload)
    {
        const QJsonDocument document = QJsonDocument::fromJson(
            QByteArray::fromRawData(reinterpret_cast<const char *>(payload.data()), int(payload.size())));
        const QJsonObject object = document.object();
        const std::string strName = object.value(QStringLiteral("event")).toString().toStdString();
        const QJsonValue value = object.value(QStringLiteral("value"));
        const int nValue = value.isBool() ? int(value.toBool()) : value.toInt(-1);
        if (strName.empty() || (!value.isBool() && !value.isDouble())) {
            engineLog("Mirror: event not understood, skipped");
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            auto it = events.find(strName);
            if (it != events.end() && it->second == nValue)
                return;
            if (events.size() >= 8 && it == events.end())
                return;
            const std::int64_t nSecond = std::chrono::duration_cast<std::chrono::seconds>(
                std::chrono::steady_clock::now().time_since_epoch())
                                             .count();
            if (nSecond != nEventSecond) {
                nEventSecond = nSecond;
                nEventsThisSecond = 0;
            }
            if (++nEventsThisSecond > kMaxEventsPerSecond) {
                if (nEventsThisSecond == kMaxEventsPerSecond + 1)
                    engineLog("Mirror: too many phone events, dropped for this second");
                return;
            }
            events[strName] = nValue;
        }
        if (strName == mirrorwire::kEventAudioPermission)
            report([nValue](CMirrorRecorderCallback *pCb) { pCb->OnAudioPermissionsChanged(nValue); });
        else if (strName == mirrorwire::kEventStartAlert)
            report([nValue](CMirrorRecorderCallback *pCb) { pCb->OnMirrorStartAlertChanged(nValue); });
        else if (strName == mirrorwire::kEventShowMirror)
            report([nValue](CMirrorRecorderCallback *pCb) { pCb->OnConnectShowMirror(nValue); });
        else if (strName == mirrorwire::kEventProtocol)
            report([nValue](CMirrorRecorderCallback *pCb) { pCb->OnProtocolVersion(nValue); });
    }
};

namespace {

// Reads one endpoint until the session ends. bVideo: the picture link,
// whose end ends the session; the sound link may fail or close alone.
void readEndpoint(std::shared_ptr<MirrorSession> pSession, bool bVideo)
{
    capture::nameThisThread(bVideo ? "MirrorVideo" : "MirrorAudio");
    MirrorSession &session = *pSession;
    MirrorLink link(session.bStop);
    MirrorDecoder decoder;
    mirrorwire::Header header;
    std::vector<std::uint8_t> payload;
    int nFailures = 0;
    const std::string &strEndpoint = bVideo ? session.strVideo : session.strAudio;
    auto refuse = [&](const std::string &strWhy) { session.end(true, (bVideo ? "picture: " : "sound: ") + strWhy); };
    if (!link.connectTo(strEndpoint, kConnectTimeoutMs)) {
        if (bVideo)
            session.end(false, "no connection to " + strEndpoint + ": " + link.lastError());
        else
            engineLog("Mirror: no sound from %s (%s)", strEndpoint.c_str(), link.lastError().c_str());
        return;
    }
    // A phone that answers the connection but never sends counts as gone,
    // unless the receiver waits for a phone still to be chosen.
    link.setQuietLimitMs(session.bWaitForPhone ? 0 : kConnectTimeoutMs);
    while (!session.bStop.load()) {
        const MirrorLink::Result result = link.readPacket(header, payload);
        link.setQuietLimitMs(0);
        if (result == MirrorLink::Stopped)
            return;
        if (result == MirrorLink::Quiet) {
            if (bVideo)
                session.end(false, link.lastError());
            else
                engineLog("Mirror: no sound came");
            return;
        }
        if (result == MirrorLink::Bad)
            return refuse(link.lastError());
        if (result == MirrorLink::Closed) {
            if (bVideo)
                session.end(false, "the phone closed the link");
            else
                engineLog("Mirror: the sound link closed");
            return;
        }
        session.packetArrived();
        if (header.type == mirrorwire::PacketEvent) {
            session.eventArrived(payload);
        } else if (header.type == mirrorwire::PacketStreamInfo) {
            const mirrorwire::StreamInfo info = mirrorwire::readStreamInfo(payload.data());
            const bool bFits = bVideo ? mirrorwire::videoInfoAcceptable(info) : mirrorwire::audioInfoAcceptable(info);
            if (!bFits || !decoder.open(info))
                return refuse("stream info refused");
            nFailures = 0;
        } else if (!decoder.isOpen()) {
            return refuse("media before its stream info");
        } else {
            const bool bDecoded = decoder.decode(payload.data(), payload.size(), header.timeUs,
                [&](const AVFrame *pFrame) {
                    if (bVideo)
                        session.pictureDecoded(pFrame);
                    else {
                        session.pFeed->putSound(pFrame);
                        session.sound.play(pFrame);
                    }
                });
            nFailures = bDecoded ? 0 : nFailures + 1;
            if (nFailures > kMaxDecodeFailures)
                return refuse("the decoder refused the data");
        }
    }
}

void startThread(const std::shared_ptr<MirrorSession> &pSession, bool bVideo)
{
    {
        std::lock_guard<std::mutex> lock(pSession->mutex);
        ++pSession->nRunning;
    }
    std::thread([pSession, bVideo] {
        readEndpoint(pSession, bVideo);
        std::lock_guard<std::mutex> lock(pSession->mutex);
        --pSession->nRunning;
        pSession->threadEnded.notify_all();
    }).detach();
}

} // namespace

MirrorReceiver::MirrorReceiver(std::shared_ptr<MirrorSession> pSession)
    : m_pSession(std::move(pSession))
{
}

MirrorReceiver::~MirrorReceiver() = default;

EngineObjectPtr<CMirrorRecorder> MirrorReceiver::create(CMirrorRecorderCallback *pCallback, ScWindow window,
    ScRect renderRect, const std::string &strVideoEndpoint, const std::string &strAudioEndpoint, bool bWaitForPhone)
{
    std::string strHost;
    int nPort = 0;
    if (!MirrorLink::parseEndpoint(strVideoEndpoint, strHost, nPort)
        || !MirrorLink::parseEndpoint(strAudioEndpoint, strHost, nPort)) {
        engineLog("scCreateMirrorRecorder: endpoints \"%s\", \"%s\" refused", strVideoEndpoint.c_str(),
            strAudioEndpoint.c_str());
        return {};
    }
    auto pSession = std::make_shared<MirrorSession>();
    pSession->pCallback = pCallback;
    pSession->strVideo = strVideoEndpoint;
    pSession->strAudio = strAudioEndpoint;
    pSession->bWaitForPhone = bWaitForPhone;
    pSession->pView = new MirrorView(window, renderRect);
    engineLog("scCreateMirrorRecorder: %s and %s", strVideoEndpoint.c_str(), strAudioEndpoint.c_str());
    MirrorFeed::setLive(pSession->pFeed);
    startThread(pSession, true);
    startThread(pSession, false);
    return EngineObjectPtr<CMirrorRecorder>(new MirrorReceiver(pSession));
}

void MirrorReceiver::Release()
{
    MirrorSession &session = *m_pSession;
    session.bStop.store(true);
    MirrorFeed::clearLive(session.pFeed.get());
    // No report after Release: the program may free its callback next.
    session.callbacks.stop();
    session.pView->close();
    {
        std::unique_lock<std::mutex> lock(session.mutex);
        if (!session.threadEnded.wait_for(
                lock, std::chrono::milliseconds(2 * kThreadWaitMs), [&] { return session.nRunning == 0; }))
            engineLog("Mirror: %d thread(s) still ending, left to end alone", session.nRunning);
    }
    delete this;
}

int MirrorReceiver::Snapshot(int imageFormat, const char16_t path[kScNameLen])
{
    AVFrame *pFrame = av_frame_alloc();
    {
        std::lock_guard<std::mutex> lock(m_pSession->mutex);
        if (m_pSession->pLast)
            av_frame_ref(pFrame, m_pSession->pLast);
    }
    std::vector<std::uint8_t> bgrx;
    std::string strError;
    const bool bOk = pFrame->width > 0 && frameToBgrx(pFrame, pFrame->width, pFrame->height, bgrx)
        && capture::SnapshotWriter::encode(bgrx.data(), pFrame->width * 4, pFrame->width, pFrame->height, imageFormat,
            engineUtf8(path, kScNameLen), strError);
    if (!bOk)
        engineLog("Mirror: snapshot not written (%s)", pFrame->width > 0 ? strError.c_str() : "no picture yet");
    av_frame_free(&pFrame);
    return bOk ? 0 : -1;
}

void MirrorReceiver::Enable(bool render)
{
    m_pSession->pView->setEnabled(render);
}

void MirrorReceiver::SetDisplayRect(ScRect screenRect)
{
    m_pSession->pView->setScreenRect(screenRect);
}

void MirrorReceiver::SetAudioMute(bool mute, int volume)
{
    (void)volume; // always full: the phone sets its own volume
    m_pSession->sound.setMuted(mute);
}

} // namespace delmorra
