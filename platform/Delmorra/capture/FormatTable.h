#pragma once

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace capture {

// What each output format id is written as, and which codec ids it takes.
struct FormatSpec
{
    int nFormat;
    const char *szMuxer;
    bool bVideo;
    // Written as fragments (so a killed recording still plays).
    bool bFragmented;
    // Matroska family: short clusters so a killed recording loses little.
    bool bClusters;
};

class FormatTable
{
public:
    static const FormatSpec *format(int nFormat);
    // AV_CODEC_ID_NONE when the format does not take that codec.
    static AVCodecID videoCodec(int nFormat, int nVideoCodec);
    // nAudioCodec 0 picks the format's default.
    static AVCodecID audioCodec(int nFormat, int nAudioCodec);
    static const char *videoEncoderName(AVCodecID id);
    static const char *audioEncoderName(AVCodecID id);
};

} // namespace capture
