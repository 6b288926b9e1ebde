/*
 * Two threads, one for the picture and one for the sound, each accept a single connection and push
 * framed packets through writePacket() and writeAll(). The video thread either plays a misbehaving
 * script or encodes numbered pictures at a steady rate, while the sound thread serves its tone
 * whatever the script. Public calls only set atomic flags or touch data under the mutex, and the
 * picture loop picks these up between pictures. Socket waits last at most 50 ms before m_bStop is
 * looked at again, which lets the destructor join both threads.
 */
#include "FakePhone.h"

#include "engine/MirrorWire.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

namespace {

// Unaffected by changes to the wall clock, so pacing, deadlines and the times from sentAtUs() can
// be subtracted from each other.
std::int64_t monotonicUs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// Port 0 lets the system choose. Returns -1 when the port cannot be bound or listened on, and
// freePortPair() uses that as its test for a taken port.
int listenOn(int nPort)
{
    const int nSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int nOne = 1;
    // Allows binding a port whose earlier connections still linger in TIME_WAIT, as when a phone
    // is started again on the same port.
    setsockopt(nSocket, SOL_SOCKET, SO_REUSEADDR, &nOne, sizeof(nOne));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(std::uint16_t(nPort));
    if (::bind(nSocket, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0 || ::listen(nSocket, 2) != 0) {
        ::close(nSocket);
        return -1;
    }
    return nSocket;
}

// Works for accepted sockets too, whose local port is the one listened on; writeAll() names the
// link that way.
int boundPort(int nSocket)
{
    sockaddr_in address{};
    socklen_t nLength = sizeof(address);
    getsockname(nSocket, reinterpret_cast<sockaddr *>(&address), &nLength);
    return ntohs(address.sin_port);
}

// A free port P whose neighbour P + 1 is free too.
int freePortPair()
{
    // The system proposes P, then P and P + 1 are both bound as a trial and released again, since
    // the constructor opens them itself. After 50 failed proposals the result is 0.
    for (int nTry = 0; nTry < 50; ++nTry) {
        const int nProbe = listenOn(0);
        const int nPort = boundPort(nProbe);
        ::close(nProbe);
        // P + 1 would not fit in 16 bits and would wrap round to port 0, which always binds.
        if (nPort >= 65535)
            continue;
        const int a = listenOn(nPort);
        const int b = listenOn(nPort + 1);
        if (a >= 0)
            ::close(a);
        if (b >= 0)
            ::close(b);
        if (a >= 0 && b >= 0)
            return nPort;
    }
    return 0;
}

// One H.264 encoder of the phone's screen at one size.
struct Encoder
{
    AVCodecContext *pContext = nullptr;
    AVFrame *pFrame = nullptr;
    AVPacket *pPacket = nullptr;

    Encoder(int nWidth, int nHeight, int nFps)
    {
        const AVCodec *pCodec = avcodec_find_encoder_by_name("libx264");
        pContext = avcodec_alloc_context3(pCodec);
        pContext->width = nWidth;
        pContext->height = nHeight;
        pContext->pix_fmt = AV_PIX_FMT_YUV420P;
        // One tick per picture, so draw() can use the picture number as the timestamp.
        pContext->time_base = AVRational{1, nFps};
        pContext->gop_size = nFps;
        // Without B-frames the packets come out in the order the pictures were drawn.
        pContext->max_b_frames = 0;
        av_opt_set(pContext->priv_data, "preset", "ultrafast", 0);
        // Turns off the encoder's lookahead and frame delay, so encode() yields the picture just
        // drawn and the time noted for it in serveVideo() fits the packet.
        av_opt_set(pContext->priv_data, "tune", "zerolatency", 0);
        avcodec_open2(pContext, pCodec, nullptr);
        pFrame = av_frame_alloc();
        pFrame->format = AV_PIX_FMT_YUV420P;
        pFrame->width = nWidth;
        pFrame->height = nHeight;
        av_frame_get_buffer(pFrame, 0);
        pPacket = av_packet_alloc();
    }
    ~Encoder()
    {
        avcodec_free_context(&pContext);
        av_frame_free(&pFrame);
        av_packet_free(&pPacket);
    }

    // The moving pattern with the number n drawn in blocks at the top.
    void draw(int n)
    {
        // The encoder may still hold a reference to the last picture's buffer; this gives the
        // frame a buffer of its own before it is overwritten.
        av_frame_make_writable(pFrame);
        const int w = pFrame->width;
        const int h = pFrame->height;
        for (int y = 0; y < h; ++y) {
            std::uint8_t *pRow = pFrame->data[0] + std::ptrdiff_t(y) * pFrame->linesize[0];
            // Each picture moves the pattern 8 pixels to the left, and the brightness changes by
            // one every 4 pixels.
            for (int x = 0; x < w; ++x)
                pRow[x] = std::uint8_t(((x + y + n * 8) / 4) & 0xff);
            if (y < FakePhone::kCodeBlock) {
                // The lowest bit is leftmost: n = 5 makes blocks 0 and 2 white and the rest black.
                // Blocks that do not fit whole are left out, and readCode() needs all 16, which is
                // 1024 pixels of width. Only the low 16 bits are drawn, so picture 65536 reads as
                // 0 again.
                for (int b = 0; b < FakePhone::kCodeBits && (b + 1) * FakePhone::kCodeBlock <= w; ++b)
                    std::memset(pRow + b * FakePhone::kCodeBlock, (n >> b) & 1 ? 235 : 16, FakePhone::kCodeBlock);
            }
        }
        for (int p = 1; p <= 2; ++p) {
            for (int y = 0; y < h / 2; ++y) {
                std::uint8_t *pRow = pFrame->data[p] + std::ptrdiff_t(y) * pFrame->linesize[p];
                // The colour planes have half the height, so the code row covers 32 lines here.
                // The neutral value 128 keeps the blocks grey, without a tint that would shift the
                // average readCode() takes.
                const bool bCode = y < FakePhone::kCodeBlock / 2;
                for (int x = 0; x < w / 2; ++x)
                    pRow[x] = bCode ? 128 : std::uint8_t(p == 1 ? (x + n * 4) & 0xff : (y * 2) & 0xff);
            }
        }
        pFrame->pts = n;
    }

    std::vector<std::vector<std::uint8_t>> encode()
    {
        std::vector<std::vector<std::uint8_t>> out;
        if (avcodec_send_frame(pContext, pFrame) < 0)
            return out;
        // Ends when the encoder wants the next picture. The bytes are copied out before the packet
        // is released, so the result does not depend on the encoder's memory.
        while (avcodec_receive_packet(pContext, pPacket) == 0) {
            out.emplace_back(pPacket->data, pPacket->data + pPacket->size);
            av_packet_unref(pPacket);
        }
        return out;
    }
};

// The two numbers after the codec are width and height for H.264, and sample rate and channel
// count for PCM.
std::vector<std::uint8_t> streamInfo(std::uint32_t codec, std::uint32_t a, std::uint32_t b)
{
    std::vector<std::uint8_t> out(mirrorwire::kStreamInfoSize);
    mirrorwire::writeStreamInfo(out.data(), mirrorwire::StreamInfo{codec, a, b});
    return out;
}

} // namespace

FakePhone::FakePhone(Script script, int nWidth, int nHeight, int nFps, bool bListen, int nPort)
    : m_script(script)
    , m_nWidth(nWidth)
    , m_nHeight(nHeight)
    , m_nFps(nFps)
{
    // Set even when not listening, so that the endpoints still name ports.
    m_nPort = nPort ? nPort : freePortPair();
    if (!bListen)
        return;
    // Both ports listen before the constructor returns, so a receiver may connect at once and wait
    // in the backlog until its thread accepts it.
    m_nListenVideo = listenOn(m_nPort);
    m_nListenAudio = listenOn(m_nPort + 1);
    m_video = std::thread([this] { serveVideo(); });
    m_audio = std::thread([this] { serveAudio(); });
}

// The order matters: stop first, or the joins would not end, and close the listening sockets last,
// because acceptOne() may be polling them until its thread is done.
FakePhone::~FakePhone()
{
    close();
    if (m_video.joinable())
        m_video.join();
    if (m_audio.joinable())
        m_audio.join();
    if (m_nListenVideo >= 0)
        ::close(m_nListenVideo);
    if (m_nListenAudio >= 0)
        ::close(m_nListenAudio);
}

// Returns at once; each thread notices the flag and closes its own connection.
void FakePhone::close()
{
    m_bStop.store(true);
}

// A flag and not a counter: two calls before the next picture turn the phone once.
void FakePhone::rotate()
{
    m_bRotate.store(true);
}

// The value is inserted as it stands and must be valid JSON, so a string brings its own quotes.
// Events wait in the queue until the picture loop runs, and the misbehaving scripts never send
// them.
void FakePhone::sendEvent(const std::string &strName, const std::string &strJsonValue)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.push_back("{\"event\":\"" + strName + "\",\"value\":" + strJsonValue + "}");
}

std::int64_t FakePhone::sentAtUs(int nPicture) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_sentAt.find(nPicture);
    return it == m_sentAt.end() ? 0 : it->second;
}

// Waits in short steps so that a stop is noticed without a connection; -1 then tells the thread to
// end.
int FakePhone::acceptOne(int nListen)
{
    while (!m_bStop.load()) {
        pollfd fd{nListen, POLLIN, 0};
        if (::poll(&fd, 1, 50) > 0) {
            const int nSocket = ::accept4(nListen, nullptr, nullptr, SOCK_CLOEXEC);
            if (nSocket >= 0) {
                const int nOne = 1;
                // Small packets go out at once instead of being held back to be merged, which
                // would blur the timing.
                setsockopt(nSocket, IPPROTO_TCP, TCP_NODELAY, &nOne, sizeof(nOne));
                return nSocket;
            }
        }
    }
    return -1;
}

bool FakePhone::writeAll(int nSocket, const void *pData, std::size_t nSize)
{
    // A phone that goes away finishes what it was sending: a link cut
    // inside a packet is a broken stream, which the receiver reports as an
    // error, not as the phone leaving. Not for ever, though: a receiver
    // that no longer reads must not hold the phone's end.
    constexpr std::int64_t kFinishUs = 2000000;
    // Zero means no deadline yet. It is set once, when the stop is first seen, so later rounds do
    // not push it back.
    std::int64_t nGiveUpUs = 0;
    const auto *p = static_cast<const std::uint8_t *>(pData);
    while (nSize > 0) {
        if (m_bStop.load() && nGiveUpUs == 0)
            nGiveUpUs = monotonicUs() + kFinishUs;
        if (nGiveUpUs != 0 && monotonicUs() > nGiveUpUs)
            return false;
        pollfd fd{nSocket, POLLOUT, 0};
        if (::poll(&fd, 1, 50) <= 0)
            continue;
        // A receiver that has closed gives an error instead of a SIGPIPE that would end the test
        // process. The call never blocks, so the deadline above is checked even when the receiver
        // stops reading.
        const ssize_t n = ::send(nSocket, p, nSize, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0) {
            // Said, so that a test's failure can be told from the receiver's.
            std::fprintf(stderr, "FakePhone: send on port %d failed: %s\n", boundPort(nSocket),
                n < 0 ? std::strerror(errno) : "nothing sent");
            return false;
        }
        // send() may take only part of the data; the rest goes in the next round.
        p += n;
        nSize -= std::size_t(n);
    }
    return true;
}

bool FakePhone::writePacket(int nSocket, std::uint8_t type, const std::vector<std::uint8_t> &payload,
    std::int64_t nTimeUs)
{
    // Gone: no new packet is begun.
    if (m_bStop.load())
        return false;
    std::uint8_t header[mirrorwire::kHeaderSize];
    mirrorwire::writeHeader(header, mirrorwire::Header{type, std::uint32_t(payload.size()), nTimeUs});
    // A stop between the two calls still lets the payload follow its header. An empty payload
    // succeeds without sending.
    return writeAll(nSocket, header, sizeof(header)) && writeAll(nSocket, payload.data(), payload.size());
}

void FakePhone::misbehave(int nSocket)
{
    std::uint8_t header[mirrorwire::kHeaderSize];
    // The fixed seed gives the same noise in every run, so a failure can be repeated.
    std::mt19937 random(7);
    switch (m_script) {
    case HugeLength:
        // The length is 4294967280, 16 bytes short of 4 GiB; no payload follows and the link stays
        // open.
        mirrorwire::writeHeader(header, mirrorwire::Header{mirrorwire::PacketMedia, 0xFFFFFFF0u, 0});
        writeAll(nSocket, header, sizeof(header));
        break;
    case Garbage: {
        std::vector<std::uint8_t> noise(64 * 1024);
        for (auto &b : noise)
            b = std::uint8_t(random());
        writeAll(nSocket, noise.data(), noise.size());
        break;
    }
    case Truncated:
        writePacket(nSocket, mirrorwire::PacketStreamInfo, streamInfo(mirrorwire::CodecH264, 640, 480), 0);
        mirrorwire::writeHeader(header, mirrorwire::Header{mirrorwire::PacketMedia, 1000, 0});
        writeAll(nSocket, header, sizeof(header));
        // Ten bytes of filler where 1000 were announced. The early return skips the wait below, so
        // the caller's close cuts the link inside the packet.
        writeAll(nSocket, header, 10);
        return; // closed by the caller
    case HugeSize:
        writePacket(nSocket, mirrorwire::PacketStreamInfo, streamInfo(mirrorwire::CodecH264, 20000, 20000), 0);
        break;
    // One header byte every 150 ms. The 100 bytes it announces never come, so the receiver is left
    // waiting for them.
    case Trickle:
        mirrorwire::writeHeader(header, mirrorwire::Header{mirrorwire::PacketEvent, 100, 0});
        for (std::size_t i = 0; i < sizeof(header) && !m_bStop.load(); ++i) {
            writeAll(nSocket, header + i, 1);
            ::usleep(150 * 1000);
        }
        break;
    case BadPictures: {
        writePacket(nSocket, mirrorwire::PacketStreamInfo, streamInfo(mirrorwire::CodecH264, 640, 480), 0);
        std::vector<std::uint8_t> noise(4096);
        for (int n = 0; n < 200 && !m_bStop.load(); ++n) {
            for (auto &b : noise)
                b = std::uint8_t(random());
            // Start codes of slices, so the decoder reads on into noise.
            noise[0] = noise[1] = noise[2] = 0;
            noise[3] = 1;
            // The low five bits are 5, the H.264 type of a slice of a key picture.
            noise[4] = 0x65;
            if (!writePacket(nSocket, mirrorwire::PacketMedia, noise, n))
                break;
        }
        break;
    }
    // Silent lands here and goes straight to the wait below.
    default:
        break;
    }
    // Held open until the receiver gives up or the test ends.
    while (!m_bStop.load()) {
        pollfd fd{nSocket, POLLIN, 0};
        // Whatever the receiver sends is read and dropped; zero or an error means it has closed
        // its end.
        if (::poll(&fd, 1, 50) > 0) {
            char buffer[256];
            if (::recv(nSocket, buffer, sizeof(buffer), 0) <= 0)
                break;
        }
    }
}

void FakePhone::serveVideo()
{
    const int nSocket = acceptOne(m_nListenVideo);
    if (nSocket < 0)
        return;
    // Set for the picture link only, before any script runs, so receiverConnected() says nothing
    // about the sound.
    m_bAccepted.store(true);
    if (m_script != Normal && m_script != Flood) {
        misbehave(nSocket);
        ::close(nSocket);
        return;
    }
    // After its 40000 events this script goes on to the ordinary pictures below.
    if (m_script == Flood) {
        // The same event again and again, then one flipping without end.
        const std::string strSame = "{\"event\":\"startAlert\",\"value\":true}";
        const std::string strOn = "{\"event\":\"audioPermission\",\"value\":true}";
        const std::string strOff = "{\"event\":\"audioPermission\",\"value\":false}";
        for (int i = 0; i < 20000 && !m_bStop.load(); ++i)
            writePacket(nSocket, mirrorwire::PacketEvent, std::vector<std::uint8_t>(strSame.begin(), strSame.end()), 0);
        for (int i = 0; i < 20000 && !m_bStop.load(); ++i) {
            // Even rounds send true and odd ones false, so no event equals the one before it.
            const std::string &strEvent = i % 2 ? strOff : strOn;
            writePacket(nSocket, mirrorwire::PacketEvent, std::vector<std::uint8_t>(strEvent.begin(), strEvent.end()), 0);
        }
    }
    int nWidth = m_nWidth;
    int nHeight = m_nHeight;
    auto pEncoder = std::make_unique<Encoder>(nWidth, nHeight, m_nFps);
    bool bOk = writePacket(nSocket, mirrorwire::PacketStreamInfo, streamInfo(mirrorwire::CodecH264, nWidth, nHeight), 0);
    const std::int64_t nStart = monotonicUs();
    for (int n = 0; bOk && !m_bStop.load(); ++n) {
        // Reads and clears the flag in one step, so a rotate() arriving now is kept for the next
        // picture. An open encoder has a fixed size, hence a new one, and the new stream info must
        // go out before the first picture of that size. The picture number runs on.
        if (m_bRotate.exchange(false)) {
            std::swap(nWidth, nHeight);
            pEncoder = std::make_unique<Encoder>(nWidth, nHeight, m_nFps);
            bOk = writePacket(nSocket, mirrorwire::PacketStreamInfo,
                streamInfo(mirrorwire::CodecH264, nWidth, nHeight), monotonicUs() - nStart);
        }
        std::vector<std::string> events;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Taken out under the lock but sent without it, so a slow receiver cannot block
            // sendEvent().
            events.swap(m_events);
        }
        for (const std::string &strEvent : events)
            bOk = bOk
                && writePacket(nSocket, mirrorwire::PacketEvent,
                    std::vector<std::uint8_t>(strEvent.begin(), strEvent.end()), monotonicUs() - nStart);
        pEncoder->draw(n);
        const std::int64_t nNow = monotonicUs();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Noted before sending, so a test that has received picture n finds its time already
            // there.
            m_sentAt[n] = nNow;
            // The map is sorted by picture number, so the first entry is the oldest. From picture
            // 4000 on, one is dropped for each one added.
            if (m_sentAt.size() > 4000)
                m_sentAt.erase(m_sentAt.begin());
        }
        for (const auto &packet : pEncoder->encode())
            bOk = bOk && writePacket(nSocket, mirrorwire::PacketMedia, packet, nNow - nStart);
        m_nSent.store(n + 1);
        // Counted from the start and not from the last picture, so rounding does not add up: at 30
        // pictures a second the marks are 33333, 66666 and 100000 us. After a slow picture the
        // loop skips waiting until it has caught up.
        const std::int64_t nNext = nStart + std::int64_t(n + 1) * 1000000 / m_nFps;
        const std::int64_t nWait = nNext - monotonicUs();
        if (nWait > 0)
            ::usleep(useconds_t(nWait));
    }
    ::close(nSocket);
}

void FakePhone::serveAudio()
{
    const int nSocket = acceptOne(m_nListenAudio);
    if (nSocket < 0)
        return;
    constexpr int kRate = 48000;
    constexpr int kChunk = kRate / 50; // 20 ms
    bool bOk = writePacket(nSocket, mirrorwire::PacketStreamInfo, streamInfo(mirrorwire::CodecPcm16, kRate, 2), 0);
    // 960 samples of two channels with two bytes each make 3840 bytes.
    std::vector<std::uint8_t> samples(kChunk * 4);
    const std::int64_t nStart = monotonicUs();
    for (std::int64_t n = 0; bOk && !m_bStop.load(); ++n) {
        for (int i = 0; i < kChunk; ++i) {
            // The sample index runs on across chunks, so the sine has no jump where one chunk
            // meets the next.
            const double t = double(n * kChunk + i) / kRate;
            const auto v = std::int16_t(std::lround(std::sin(2 * M_PI * 440 * t) * 12000));
            for (int c = 0; c < 2; ++c) {
                // Low byte first, with the same value in both channels.
                samples[std::size_t(i * 4 + c * 2)] = std::uint8_t(v & 0xff);
                samples[std::size_t(i * 4 + c * 2 + 1)] = std::uint8_t((v >> 8) & 0xff);
            }
        }
        // The time follows from the samples sent and not from the clock, so it advances by exactly
        // 20 ms even when the thread wakes late.
        bOk = writePacket(nSocket, mirrorwire::PacketMedia, samples, n * 20000);
        const std::int64_t nWait = nStart + (n + 1) * 20000 - monotonicUs();
        if (nWait > 0)
            ::usleep(useconds_t(nWait));
    }
    ::close(nSocket);
}

int FakePhone::readCode(const std::uint8_t *pBgrx, int nStride, int nWidth, int nHeight, double fScale)
{
    const int nBlock = int(kCodeBlock * fScale);
    // All 16 blocks must fit: at scale 0.25 a block is 16 pixels, so the picture must be at least
    // 256 wide.
    if (nBlock < 4 || nBlock * kCodeBits > nWidth || nBlock > nHeight)
        return -1;
    int nValue = 0;
    for (int b = 0; b < kCodeBits; ++b) {
        // The block's centre is scaled from full size, because multiplying the rounded block would
        // drift: at scale 0.3 block 15 is read at x = 297, where 15 * 19 + 9 would give 294.
        const int x = int((b * kCodeBlock + kCodeBlock / 2) * fScale);
        const int y = nBlock / 2;
        const std::uint8_t *p = pBgrx + std::ptrdiff_t(y) * nStride + x * 4;
        // Averages blue, green and red; the fourth byte is ignored. Up to 90 is a 0 bit, 170 and
        // above a 1 bit, lowest bit leftmost as draw() lays them out.
        const int nLight = (p[0] + p[1] + p[2]) / 3;
        if (nLight > 90 && nLight < 170)
            return -1; // between two pictures, or not the code
        if (nLight >= 170)
            nValue |= 1 << b;
    }
    return nValue;
}
