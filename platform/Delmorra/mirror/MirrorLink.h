#pragma once

// One TCP connection of the mirror receiver to the phone agent: connects
// within a time limit and reads whole packets of the framed stream
// (MirrorWire.h), refusing what the rules do not allow. Every wait is short
// and checks the stop flag, so the thread that reads can always be ended.

#include "engine/MirrorWire.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace delmorra {

class MirrorLink
{
public:
    // Quiet: no packet began within the quiet limit.
    enum Result { Packet, Closed, Bad, Stopped, Quiet };

    explicit MirrorLink(const std::atomic<bool> &bStop);
    ~MirrorLink();
    MirrorLink(const MirrorLink &) = delete;
    MirrorLink &operator=(const MirrorLink &) = delete;

    // "host:port" with a numeric IPv4 or IPv6 address (or "localhost");
    // false when it does not parse.
    static bool parseEndpoint(const std::string &strEndpoint, std::string &strHost, int &nPort);

    // False when no connection is made within nTimeoutMs or stop is asked.
    bool connectTo(const std::string &strEndpoint, int nTimeoutMs);
    // The next packet into header and payload. Bad: a header the rules
    // refuse, or a packet not complete within the packet time limit.
    Result readPacket(mirrorwire::Header &header, std::vector<std::uint8_t> &payload);
    std::string lastError() const { return m_strError; }
    // How long the link may stay quiet between packets; 0 (the default)
    // for as long as it likes (a still phone screen sends nothing).
    void setQuietLimitMs(int nLimitMs) { m_nQuietLimitMs = nLimitMs; }

    // Time a packet may take from its first byte to its last.
    static int packetTimeoutMs();

private:
    enum ReadResult { ReadDone, ReadClosed, ReadTimeout, ReadStopped };
    ReadResult readExactly(std::uint8_t *pData, std::size_t nSize, std::int64_t nDeadlineMs, bool bFirst);

    const std::atomic<bool> &m_bStop;
    int m_nSocket = -1;
    int m_nQuietLimitMs = 0;
    std::string m_strError;
};

} // namespace delmorra
