#pragma once

// The framed stream a phone agent sends to the Android mirror receiver, one
// TCP connection for the picture and one for the sound. Every packet is a
// 16-byte header followed by its payload:
//   byte 0      packet type (MirrorPacket)
//   bytes 1-3   zero
//   bytes 4-7   payload length, big-endian, at most kMirrorMaxPayload
//   bytes 8-15  time stamp in microseconds, big-endian, signed
// Stream info (12 bytes, big-endian): codec, then width and height of the
// picture, or sample rate and channel count of the sound. It comes first on
// each connection and again whenever the picture changes size (a rotation).
// Media payloads are one H.264 access unit (Annex B), one AAC frame (ADTS)
// or interleaved signed 16-bit little-endian samples. Events are compact
// JSON objects: {"event": name, "value": bool or int}, names below.
// Shared by the engine, the program (which frames streams it receives
// itself, such as a phone's screenrecord output) and the test phone, so all
// read the same rules.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace mirrorwire {

enum MirrorPacket : std::uint8_t { PacketStreamInfo = 1, PacketMedia = 2, PacketEvent = 3 };
enum MirrorCodec : std::uint32_t { CodecH264 = 1, CodecAac = 2, CodecPcm16 = 3 };

constexpr std::size_t kHeaderSize = 16;
constexpr std::size_t kStreamInfoSize = 12;
// One compressed picture of a 4K phone screen stays far below this.
constexpr std::uint32_t kMaxPayload = 8u * 1024u * 1024u;
constexpr std::uint32_t kMaxEventPayload = 4096;
// Largest picture accepted, each side and in total.
constexpr std::uint32_t kMaxSide = 4096;
constexpr std::uint32_t kMaxPixels = 4096u * 2400u;
constexpr std::uint32_t kMaxSampleRate = 192000;
constexpr std::uint32_t kMaxChannels = 8;

// Event names and the callbacks they become.
constexpr const char *kEventAudioPermission = "audioPermission"; // bool
constexpr const char *kEventStartAlert = "startAlert"; // bool
constexpr const char *kEventShowMirror = "showMirror"; // bool
constexpr const char *kEventProtocol = "protocol"; // int version

struct Header
{
    std::uint8_t type = 0;
    std::uint32_t length = 0;
    std::int64_t timeUs = 0;
};

struct StreamInfo
{
    std::uint32_t codec = 0;
    std::uint32_t first = 0; // width, or sample rate
    std::uint32_t second = 0; // height, or channels
};

inline void putU32(std::uint8_t *p, std::uint32_t v)
{
    p[0] = std::uint8_t(v >> 24);
    p[1] = std::uint8_t(v >> 16);
    p[2] = std::uint8_t(v >> 8);
    p[3] = std::uint8_t(v);
}

inline std::uint32_t getU32(const std::uint8_t *p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

inline void writeHeader(std::uint8_t out[kHeaderSize], const Header &h)
{
    std::memset(out, 0, kHeaderSize);
    out[0] = h.type;
    putU32(out + 4, h.length);
    putU32(out + 8, std::uint32_t(std::uint64_t(h.timeUs) >> 32));
    putU32(out + 12, std::uint32_t(std::uint64_t(h.timeUs)));
}

inline Header readHeader(const std::uint8_t in[kHeaderSize])
{
    Header h;
    h.type = in[0];
    h.length = getU32(in + 4);
    h.timeUs = std::int64_t((std::uint64_t(getU32(in + 8)) << 32) | getU32(in + 12));
    return h;
}

inline void writeStreamInfo(std::uint8_t out[kStreamInfoSize], const StreamInfo &s)
{
    putU32(out, s.codec);
    putU32(out + 4, s.first);
    putU32(out + 8, s.second);
}

inline StreamInfo readStreamInfo(const std::uint8_t in[kStreamInfoSize])
{
    return StreamInfo{getU32(in), getU32(in + 4), getU32(in + 8)};
}

// Whether a header may be read on: a known type, zero padding, and a length
// its type allows.
inline bool headerAcceptable(const std::uint8_t in[kHeaderSize])
{
    const Header h = readHeader(in);
    if (in[1] || in[2] || in[3])
        return false;
    switch (h.type) {
    case PacketStreamInfo:
        return h.length == kStreamInfoSize;
    case PacketMedia:
        return h.length > 0 && h.length <= kMaxPayload;
    case PacketEvent:
        return h.length > 0 && h.length <= kMaxEventPayload;
    default:
        return false;
    }
}

inline bool videoInfoAcceptable(const StreamInfo &s)
{
    return s.codec == CodecH264 && s.first >= 2 && s.second >= 2 && s.first <= kMaxSide && s.second <= kMaxSide
        && std::uint64_t(s.first) * s.second <= kMaxPixels;
}

inline bool audioInfoAcceptable(const StreamInfo &s)
{
    return (s.codec == CodecAac || s.codec == CodecPcm16) && s.first >= 8000 && s.first <= kMaxSampleRate
        && s.second >= 1 && s.second <= kMaxChannels;
}

} // namespace mirrorwire
