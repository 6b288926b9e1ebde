#include "EncoderTuning.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace capture {

namespace {
const int64_t k1080p30 = 1920LL * 1080 * 30;
const int kMaxThreads = 4;
} // namespace

// x264 at veryfast takes about a third of one CPU for 1080p30, ultrafast
// half of that (for a file about twice as large at the same quality level).
// A live recording's veryfast has no B-pictures and searches sub-pixel
// motion in one pass (subme 1): measured on scrolling text and moving
// shapes at 1080p, x264's time per picture falls by about 30 % for a file
// 7 % larger and 0.6 dB lower SSIM at the same crf, still above what the
// preset gives with its look-ahead. Without B-pictures x264 also holds no
// pictures back, so the file follows the screen without delay.
// veryfast is chosen where it takes at most a tenth of the usable CPUs (1080p30
// from 4 CPUs up), so that a busy machine still leaves the encoder, the X
// server and the recorded programs their share; 50 fps and more always go
// ultrafast.
// One encoder thread per 1080p30 of picture rate: every thread beyond the
// need costs CPU (screen content gains little from them) and two more
// pictures of memory. The look-ahead is off: its pictures (6 MB each at
// 1080p) only serve the macroblock tree, which a live recording pays for in
// memory and latency; at the same crf the file is about a tenth larger and
// of higher quality, at the same size of the same quality.
// With more than one thread x264 also runs its look-ahead on a thread of its
// own and keeps a picture (6 MB at 1080p) between it and the encoding
// threads. Without the look-ahead and B-pictures there is next to nothing
// to do there, so it runs on the encoding threads: at 1080p60 the peak
// memory falls from 124 to 118 MB, the CPU and the pictures as they were.
EncoderTuning::Choice EncoderTuning::choose(const VideoSettings &s, AVCodecID id, int nCpus)
{
    nCpus = std::max(1, nCpus);
    const int64_t nPixelRate = int64_t(s.nWidth) * s.nHeight * std::max(1, s.nFps);
    Choice choice;
    choice.strPreset = s.strPreset;
    if (choice.strPreset.empty()) {
        const bool bVeryfast = id == AV_CODEC_ID_H264 && s.nFps < 50 && nPixelRate * 4 <= k1080p30 * nCpus;
        choice.strPreset = bVeryfast ? "veryfast" : "ultrafast";
    }
    if (s.nThreads > 0) {
        choice.nThreads = s.nThreads;
    } else {
        const int nNeed = int((nPixelRate + k1080p30 - 1) / k1080p30);
        choice.nThreads = std::max(1, std::min({nNeed, nCpus, kMaxThreads}));
    }
    if (id == AV_CODEC_ID_H264) {
        choice.nLookahead = 0;
        choice.nBFrames = 0;
        choice.nSyncLookahead = 0;
        if (s.strPreset.empty() && choice.strPreset == "veryfast")
            choice.nSubme = 1;
    }
    return choice;
}

std::string EncoderTuning::Choice::x264Params() const
{
    std::string str;
    auto add = [&str](const char *pszKey, int nValue) {
        if (nValue < 0)
            return;
        str += (str.empty() ? "" : ":") + std::string(pszKey) + "=" + std::to_string(nValue);
    };
    add("rc-lookahead", nLookahead);
    // The macroblock tree lives on the look-ahead; without one x264 turns
    // it off itself, with a warning.
    add("mbtree", nLookahead == 0 ? 0 : -1);
    add("bframes", nBFrames);
    add("sync-lookahead", nSyncLookahead);
    add("subme", nSubme);
    return str;
}

} // namespace capture
