/*
 * Connects a non-blocking TCP socket and cuts its byte stream into packets. connectTo must succeed
 * before readPacket, which builds each packet from readExactly calls: first byte, rest of the
 * header, payload. Waits are cut into short polls, between which the stop flag and a steady-clock
 * deadline are checked. The reason for a failure is left in m_strError.
 */
#include "MirrorLink.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace delmorra {

namespace {

// Longest single wait, and so roughly how late a stop request is noticed.
constexpr int kPollSliceMs = 50;

std::int64_t nowMs()
{
    // The steady clock does not jump when the system time is set, so deadlines built on it hold.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// The flag is kept by reference and must outlive the link.
MirrorLink::MirrorLink(const std::atomic<bool> &bStop)
    : m_bStop(bStop)
{
}

MirrorLink::~MirrorLink()
{
    if (m_nSocket >= 0)
        ::close(m_nSocket);
}

int MirrorLink::packetTimeoutMs()
{
    // Tests shorten the limit to keep slow-peer cases quick.
    const char *pValue = std::getenv("DELMORRA_MIRROR_PACKET_MS");
    const int nValue = pValue ? std::atoi(pValue) : 0;
    // Unset, non-numeric, zero and negative values all give 5000.
    return nValue > 0 ? nValue : 5000;
}

bool MirrorLink::parseEndpoint(const std::string &strEndpoint, std::string &strHost, int &nPort)
{
    // The last colon splits host from port, since an IPv6 address has colons of its own:
    // "[::1]:7000" gives "[::1]" and 7000.
    const std::size_t nColon = strEndpoint.rfind(':');
    // Counting the colon, at most 6 characters may remain, so the port has one to five digits and
    // nValue cannot pass 99999 or overflow.
    if (nColon == std::string::npos || nColon == 0 || nColon + 1 >= strEndpoint.size()
        || strEndpoint.size() - nColon > 6)
        return false;
    strHost = strEndpoint.substr(0, nColon);
    if (strHost.size() > 2 && strHost.front() == '[' && strHost.back() == ']')
        strHost = strHost.substr(1, strHost.size() - 2);
    if (strHost == "localhost")
        strHost = "127.0.0.1";
    int nValue = 0;
    for (std::size_t i = nColon + 1; i < strEndpoint.size(); ++i) {
        if (strEndpoint[i] < '0' || strEndpoint[i] > '9')
            return false;
        nValue = nValue * 10 + (strEndpoint[i] - '0');
    }
    if (nValue < 1 || nValue > 65535)
        return false;
    in6_addr addr6;
    in_addr addr4;
    if (inet_pton(AF_INET, strHost.c_str(), &addr4) != 1 && inet_pton(AF_INET6, strHost.c_str(), &addr6) != 1)
        return false;
    // nPort is set only on success, whereas strHost may already have changed when false is
    // returned.
    nPort = nValue;
    return true;
}

bool MirrorLink::connectTo(const std::string &strEndpoint, int nTimeoutMs)
{
    std::string strHost;
    int nPort = 0;
    if (!parseEndpoint(strEndpoint, strHost, nPort)) {
        m_strError = "bad endpoint";
        return false;
    }
    sockaddr_storage address{};
    socklen_t nLength = 0;
    auto *p4 = reinterpret_cast<sockaddr_in *>(&address);
    auto *p6 = reinterpret_cast<sockaddr_in6 *>(&address);
    if (inet_pton(AF_INET, strHost.c_str(), &p4->sin_addr) == 1) {
        p4->sin_family = AF_INET;
        p4->sin_port = htons(std::uint16_t(nPort));
        nLength = sizeof(sockaddr_in);
    } else {
        // The result needs no check: parseEndpoint accepted the host as one of the two families,
        // and IPv4 has just been ruled out.
        inet_pton(AF_INET6, strHost.c_str(), &p6->sin6_addr);
        p6->sin6_family = AF_INET6;
        p6->sin6_port = htons(std::uint16_t(nPort));
        nLength = sizeof(sockaddr_in6);
    }
    // One deadline covers all attempts, not each of them.
    const std::int64_t nDeadline = nowMs() + nTimeoutMs;
    while (!m_bStop.load()) {
        const int nSocket = ::socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (nSocket < 0) {
            m_strError = std::strerror(errno);
            return false;
        }
        int nResult = ::connect(nSocket, reinterpret_cast<sockaddr *>(&address), nLength);
        if (nResult != 0 && errno == EINPROGRESS) {
            pollfd fd{nSocket, POLLOUT, 0};
            while (!m_bStop.load() && nowMs() < nDeadline) {
                if (::poll(&fd, 1, kPollSliceMs) > 0)
                    break;
            }
            // Stands when the wait ends with no event, so running out of time reads as a timeout.
            int nError = ETIMEDOUT;
            socklen_t nSize = sizeof(nError);
            // Writability only says that the attempt has finished; SO_ERROR says whether it
            // succeeded.
            if (fd.revents)
                getsockopt(nSocket, SOL_SOCKET, SO_ERROR, &nError, &nSize);
            nResult = nError == 0 ? 0 : -1;
            errno = nError;
        }
        if (nResult == 0) {
            const int nOne = 1;
            setsockopt(nSocket, IPPROTO_TCP, TCP_NODELAY, &nOne, sizeof(nOne));
            m_nSocket = nSocket;
            return true;
        }
        // Taken before the close, which may change errno.
        m_strError = std::strerror(errno);
        ::close(nSocket);
        // The agent may open its port a moment after it announced it.
        if (nowMs() + 200 >= nDeadline)
            return false;
        // Four slices of 50 ms make up the 200 ms that the check above wants left. With a limit of
        // 5000 ms, a failure at 4800 ms or later is not retried.
        for (int i = 0; i < 4 && !m_bStop.load(); ++i)
            ::usleep(kPollSliceMs * 1000);
    }
    return false;
}

MirrorLink::ReadResult MirrorLink::readExactly(std::uint8_t *pData, std::size_t nSize, std::int64_t nDeadlineMs,
    bool bFirst)
{
    std::size_t nDone = 0;
    while (nDone < nSize) {
        if (m_bStop.load())
            return ReadStopped;
        // Before a packet's first byte the link may stay quiet as long as
        // the quiet limit allows; within a packet the time is limited.
        const bool bBetween = bFirst && nDone == 0;
        // With a quiet limit of 0, the wait for a first byte has no deadline and ends only by
        // data, a close, an error or a stop.
        if ((!bBetween || m_nQuietLimitMs > 0) && nowMs() > nDeadlineMs)
            return ReadTimeout;
        pollfd fd{m_nSocket, POLLIN, 0};
        if (::poll(&fd, 1, kPollSliceMs) <= 0)
            continue;
        // Asks for no more than is still missing, so bytes of the next packet stay in the socket.
        const ssize_t nRead = ::recv(m_nSocket, pData + nDone, nSize - nDone, 0);
        if (nRead == 0) {
            // An empty error marks an orderly close; readPacket words its message by that.
            m_strError.clear();
            return ReadClosed;
        }
        if (nRead < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            m_strError = std::strerror(errno);
            return ReadClosed;
        }
        nDone += std::size_t(nRead);
    }
    return ReadDone;
}

MirrorLink::Result MirrorLink::readPacket(mirrorwire::Header &header, std::vector<std::uint8_t> &payload)
{
    std::uint8_t raw[mirrorwire::kHeaderSize];
    // The limit starts again at the first byte of the packet.
    std::int64_t nDeadline = nowMs() + m_nQuietLimitMs;
    // The first byte is read alone because its arrival ends the quiet wait and starts the packet's
    // time limit.
    switch (readExactly(raw, 1, nDeadline, true)) {
    case ReadStopped:
        return Stopped;
    case ReadClosed:
        return Closed;
    case ReadTimeout:
        m_strError = "the phone sent nothing";
        return Quiet;
    case ReadDone:
        break;
    }
    // Header and payload share this deadline, so a peer that trickles bytes cannot extend it.
    nDeadline = nowMs() + packetTimeoutMs();
    ReadResult result = readExactly(raw + 1, sizeof(raw) - 1, nDeadline, false);
    // The raw header is checked before its length is used to size the payload.
    if (result == ReadDone && !mirrorwire::headerAcceptable(raw)) {
        m_strError = "packet header refused";
        return Bad;
    }
    if (result == ReadDone) {
        header = mirrorwire::readHeader(raw);
        payload.resize(header.length);
        // An empty payload is done at once, without touching the socket.
        result = readExactly(payload.data(), payload.size(), nDeadline, false);
    }
    switch (result) {
    case ReadDone:
        return Packet;
    case ReadStopped:
        return Stopped;
    case ReadClosed:
        // The system's word, when the end came as an error (a reset link).
        m_strError = m_strError.empty() ? "closed inside a packet" : "closed inside a packet: " + m_strError;
        return Bad;
    case ReadTimeout:
        m_strError = "packet not complete in time";
        // Part of the packet may already be consumed, so the next read would not start at a
        // header; the link cannot be used further after Bad.
        return Bad;
    }
    return Bad;
}

} // namespace delmorra
