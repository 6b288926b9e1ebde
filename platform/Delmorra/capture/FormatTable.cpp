/*
 * Maps the settings' format and codec ids to FFmpeg's muxer names, codec ids and encoder names by
 * searching constant tables. A codec is first looked up in its format's row, then translated by a
 * switch, and the resulting AVCodecID is what the encoder name functions take. A refusal passes
 * along this chain: it becomes AV_CODEC_ID_NONE, for which the name functions return null. A codec
 * new to the tables also needs its case in the id switch and in the encoder name switch.
 */
#include "FormatTable.h"

#include "CaptureTypes.h"

#include <initializer_list>

namespace capture {

namespace {

// Rows are found by nFormat, not by muxer name, so FormatWmv and FormatWma can share "asf" and
// differ in bVideo. The flags stand in the order bVideo, bFragmented, bClusters.
const FormatSpec kFormats[] = {
    {FormatMp4, "mp4", true, true, false},
    {FormatMov, "mov", true, true, false},
    {FormatF4v, "f4v", true, true, false},
    {FormatWmv, "asf", true, false, false},
    {FormatTs, "mpegts", true, false, false},
    {FormatWebm, "webm", true, false, true},
    {FormatM4a, "ipod", false, true, false},
    {FormatOpus, "opus", false, false, false},
    {FormatMp3, "mp3", false, false, false},
    {FormatWma, "asf", false, false, false},
    {FormatAac, "adts", false, false, false},
    {FormatFlac, "flac", false, false, false},
    {FormatWav, "wav", false, false, false},
    {FormatGif, "gif", true, false, false},
    {FormatMkv, "matroska", true, false, true},
};

struct Allowed
{
    int nFormat;
    // The list does not own its elements; they last because the tables below are namespace-scope
    // constants initialised straight from braces.
    std::initializer_list<int> codecs; // first = default
};

// Video codecs each format offers (the settings' table).
const Allowed kVideoCodecs[] = {
    {FormatMp4, {VCodecH264, VCodecHevc, VCodecAv1}},
    {FormatMkv, {VCodecH264, VCodecHevc, VCodecAv1}},
    {FormatMov, {VCodecH264, VCodecHevc}},
    {FormatF4v, {VCodecH264}},
    {FormatWmv, {VCodecWmv}},
    {FormatTs, {VCodecMpeg2}},
    {FormatWebm, {VCodecAv1, VCodecH264}},
    {FormatGif, {VCodecGif}},
};

// Sound codecs each format offers, the default first.
const Allowed kAudioCodecs[] = {
    {FormatMp4, {ACodecAac, ACodecOpus, ACodecFlac}},
    {FormatMov, {ACodecAac, ACodecPcm16}},
    {FormatF4v, {ACodecAac}},
    {FormatWmv, {ACodecWma}},
    {FormatTs, {ACodecAc3}},
    {FormatWebm, {ACodecOpus}},
    {FormatMkv, {ACodecOpus, ACodecFlac, ACodecAac}},
    {FormatM4a, {ACodecAac}},
    {FormatOpus, {ACodecOpus}},
    {FormatMp3, {ACodecMp3}},
    {FormatWma, {ACodecWma}},
    {FormatAac, {ACodecAac}},
    {FormatFlac, {ACodecFlac}},
    {FormatWav, {ACodecPcm16, ACodecPcmFloat}},
};

AVCodecID videoId(int nCodec)
{
    switch (nCodec) {
    case VCodecH264:
        return AV_CODEC_ID_H264;
    case VCodecHevc:
        return AV_CODEC_ID_HEVC;
    case VCodecMpeg2:
        return AV_CODEC_ID_MPEG2VIDEO;
    case VCodecAv1:
        return AV_CODEC_ID_AV1;
    case VCodecWmv:
        return AV_CODEC_ID_WMV2;
    case VCodecGif:
        return AV_CODEC_ID_GIF;
    default:
        return AV_CODEC_ID_NONE;
    }
}

AVCodecID audioId(int nCodec)
{
    switch (nCodec) {
    case ACodecAac:
        return AV_CODEC_ID_AAC;
    case ACodecWma:
        return AV_CODEC_ID_WMAV2;
    case ACodecAc3:
        return AV_CODEC_ID_AC3;
    case ACodecMp3:
        return AV_CODEC_ID_MP3;
    case ACodecOpus:
        return AV_CODEC_ID_OPUS;
    case ACodecFlac:
        return AV_CODEC_ID_FLAC;
    case ACodecPcm16:
        return AV_CODEC_ID_PCM_S16LE;
    case ACodecPcmFloat:
        return AV_CODEC_ID_PCM_F32LE;
    default:
        return AV_CODEC_ID_NONE;
    }
}

// The row count is passed separately because the array decays to a pointer here. Null means that
// the format has no row, as FormatGif in the sound table.
const Allowed *find(const Allowed *table, size_t n, int nFormat)
{
    for (size_t i = 0; i < n; ++i)
        if (table[i].nFormat == nFormat)
            return &table[i];
    return nullptr;
}

} // namespace

// The result points into the constant table, so it stays valid and must not be freed; null for an
// unknown id.
const FormatSpec *FormatTable::format(int nFormat)
{
    for (const FormatSpec &fmtDesc : kFormats)
        if (fmtDesc.nFormat == nFormat)
            return &fmtDesc;
    return nullptr;
}

AVCodecID FormatTable::videoCodec(int nFormat, int nVideoCodec)
{
    const Allowed *allowed = find(kVideoCodecs, sizeof kVideoCodecs / sizeof kVideoCodecs[0], nFormat);
    if (!allowed)
        return AV_CODEC_ID_NONE;
    // There is no default as for sound: FormatMov takes VCodecHevc, but VCodecAv1 is not in its
    // row and gives AV_CODEC_ID_NONE.
    for (int c : allowed->codecs)
        if (c == nVideoCodec)
            return videoId(c);
    return AV_CODEC_ID_NONE;
}

AVCodecID FormatTable::audioCodec(int nFormat, int nAudioCodec)
{
    const Allowed *allowed = find(kAudioCodecs, sizeof kAudioCodecs / sizeof kAudioCodecs[0], nFormat);
    if (!allowed)
        return AV_CODEC_ID_NONE;
    // Reading the first element needs a non-empty list, which every row of kAudioCodecs has.
    // FormatMkv gives ACodecOpus here, FormatMov ACodecAac.
    if (nAudioCodec == ACodecDefault)
        return audioId(*allowed->codecs.begin());
    for (int c : allowed->codecs)
        if (c == nAudioCodec)
            return audioId(c);
    return AV_CODEC_ID_NONE;
}

// FFmpeg can have several encoders for one codec id, so the name settles which is meant. The lib*
// ones are external libraries that an FFmpeg build may lack: a name does not prove that the
// encoder is there.
const char *FormatTable::videoEncoderName(AVCodecID id)
{
    switch (id) {
    case AV_CODEC_ID_H264:
        return "libx264";
    case AV_CODEC_ID_HEVC:
        return "libx265";
    case AV_CODEC_ID_AV1:
        return "libsvtav1";
    case AV_CODEC_ID_MPEG2VIDEO:
        return "mpeg2video";
    case AV_CODEC_ID_WMV2:
        return "wmv2";
    case AV_CODEC_ID_GIF:
        return "gif";
    default:
        return nullptr;
    }
}

// Null for an id not listed, so test the result before making a std::string of it.
const char *FormatTable::audioEncoderName(AVCodecID id)
{
    switch (id) {
    case AV_CODEC_ID_AAC:
        return "aac";
    case AV_CODEC_ID_WMAV2:
        return "wmav2";
    case AV_CODEC_ID_AC3:
        return "ac3";
    case AV_CODEC_ID_MP3:
        return "libmp3lame";
    case AV_CODEC_ID_OPUS:
        return "libopus";
    case AV_CODEC_ID_FLAC:
        return "flac";
    case AV_CODEC_ID_PCM_S16LE:
        return "pcm_s16le";
    case AV_CODEC_ID_PCM_F32LE:
        return "pcm_f32le";
    default:
        return nullptr;
    }
}

} // namespace capture
