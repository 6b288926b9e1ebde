#pragma once

#include "CaptureTypes.h"

#include <string>

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace capture {

// The H.264/H.265 encoder's speed settings for a live recording, from the
// picture rate and the CPUs the process may use. A recorder cannot wait for
// the encoder: it must hold every frame slot beside whatever else runs, in
// little memory.
class EncoderTuning
{
public:
    struct Choice
    {
        std::string strPreset;
        int nThreads = 1;
        // Pictures the rate control looks ahead; -1 leaves the preset's.
        int nLookahead = -1;
        // B-pictures between references and the sub-pixel search level;
        // -1 leaves the preset's.
        int nBFrames = -1;
        int nSubme = -1;
        // Pictures x264 keeps between its look-ahead thread and the
        // encoding threads; -1 leaves x264's own choice.
        int nSyncLookahead = -1;

        // The x264 options beyond the preset, "key=value:…" (empty: none).
        std::string x264Params() const;
    };

    // What the settings ask for wins (a preset, a thread count); the rest
    // is chosen for nCpus usable CPUs.
    static Choice choose(const VideoSettings &settings, AVCodecID id, int nCpus);
};

} // namespace capture
