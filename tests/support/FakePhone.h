#pragma once

// A phone agent for tests: listens on two neighbouring loopback ports (the
// picture on port(), the sound on port() + 1) and, once the receiver
// connects, serves a moving pattern (H.264, with the frame number drawn as a
// row of black and white blocks at the top) and a 440 Hz tone (16-bit PCM)
// in the mirror receiver's framed stream. Scripts make it misbehave.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class FakePhone
{
public:
    enum Script {
        Normal, // pictures and sound until closed
        HugeLength, // a header announcing 4 GiB
        Garbage, // random bytes
        Truncated, // half a packet, then the link closes
        HugeSize, // a 20000x20000 picture announced
        Trickle, // a packet one byte at a time, slowly
        Flood, // tens of thousands of events as fast as it can
        BadPictures, // well-framed packets of noise as pictures
        Silent, // takes the connection and sends nothing
    };

    // Script NoListener: pass listen = false; the ports stay closed.
    // nPort: listen on nPort and nPort + 1 (as the agent does on the ports
    // it is told); 0 picks two free ones.
    explicit FakePhone(Script script = Normal, int nWidth = 1080, int nHeight = 2340, int nFps = 30,
        bool bListen = true, int nPort = 0);
    ~FakePhone();

    int port() const { return m_nPort; }
    std::string videoEndpoint() const { return "127.0.0.1:" + std::to_string(m_nPort); }
    std::string audioEndpoint() const { return "127.0.0.1:" + std::to_string(m_nPort + 1); }

    // Sent between pictures: {"event": name, "value": value}.
    void sendEvent(const std::string &strName, const std::string &strJsonValue);
    // The phone turns: the picture's width and height swap.
    void rotate();
    // The phone goes away: both links close, each after the packet it was
    // sending (a link cut inside a packet is a broken stream, not a leave).
    void close();

    bool receiverConnected() const { return m_bAccepted.load(); }
    int picturesSent() const { return m_nSent.load(); }
    // When picture n left (CLOCK_MONOTONIC, microseconds), 0 if unknown.
    std::int64_t sentAtUs(int nPicture) const;

    static constexpr int kCodeBits = 16;
    static constexpr int kCodeBlock = 64; // pixels per block, each side
    // Reads the frame number from a picture of the phone's screen, given
    // as BGRX rows scaled by fScale; -1 when it cannot be read.
    static int readCode(const std::uint8_t *pBgrx, int nStride, int nWidth, int nHeight, double fScale);

private:
    void serveVideo();
    void serveAudio();
    void misbehave(int nSocket);
    bool writeAll(int nSocket, const void *pData, std::size_t nSize);
    bool writePacket(int nSocket, std::uint8_t type, const std::vector<std::uint8_t> &payload, std::int64_t nTimeUs);
    int acceptOne(int nListen);

    Script m_script;
    int m_nWidth;
    int m_nHeight;
    int m_nFps;
    int m_nPort = 0;
    int m_nListenVideo = -1;
    int m_nListenAudio = -1;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bRotate{false};
    std::atomic<bool> m_bAccepted{false};
    std::atomic<int> m_nSent{0};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_events;
    std::map<int, std::int64_t> m_sentAt;
    std::thread m_video;
    std::thread m_audio;
};
