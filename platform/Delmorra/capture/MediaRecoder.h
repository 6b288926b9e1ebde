#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace capture {

// Codes media files again into a new file: parts of one or more files laid
// end to end, the pictures scaled to one size (kept whole, black bars where
// the shape differs) each at its own time (at one frame rate where the
// encoder or container needs that), the sound at one rate and layout,
// both coded with the chosen encoders. Cuts are frame-exact: a part starts
// with the picture on screen at its start and ends with the last picture
// before its end; the sound is cut to the sample. The output is created new,
// written under a hidden name beside it (PartFile) and named only when whole;
// whatever goes wrong (or an abort) leaves no file behind.
class MediaRecoder
{
public:
    enum Result { Done = 0, Aborted = 1, Failed = 2 };

    struct Part
    {
        std::string strPath;
        int64_t nStartUs = 0;
        int64_t nEndUs = 0; // 0: to the end of the file
    };

    struct Options
    {
        // Encoder names ("libx264", "aac" ...); empty: the first part's own
        // codec when it can be written into the output, else the output
        // format's usual one.
        std::string strVideoEncoder;
        std::string strAudioEncoder;
        bool bVideo = true; // false: sound only
        bool bAudio = true;
        int nWidth = 0; // 0: the first picture part's size
        int nHeight = 0;
        int64_t nVideoBitRate = 0; // 0: a constant quality close to the source
        int64_t nAudioBitRate = 0; // 0: 128 kbit/s
        // The sound's samples times this (clipped at full scale).
        double dSoundGain = 1.0;
        // One whole part: its pictures copied as they are, not coded again,
        // where the output takes their codec (and coded again where not).
        bool bCopyVideo = false;
    };

    struct Info
    {
        std::string strError;
        int nWidth = 0;
        int nHeight = 0;
        int64_t nDurationUs = 0;
        bool bHasVideo = false;
        bool bHasAudio = false;
    };

    // What a file holds, as far as the recoder needs it.
    struct Probe
    {
        bool bOk = false;
        int nWidth = 0;
        int nHeight = 0;
        int64_t nDurationUs = 0;
        int64_t nBitRate = 0; // of the whole file, bits per second
        bool bVideo = false;
        bool bAudio = false;
        bool bStill = false; // one picture, no sound
        std::string strVideoCodec;
        std::string strAudioCodec;
    };

    // progress gets 0 to 100; abort is looked at between packets.
    static Result recode(const std::vector<Part> &parts, const std::string &strOutput, const Options &options,
        const std::atomic<bool> &bAbort, const std::function<void(int)> &progress, Info *pInfo);
    static Probe probe(const std::string &strPath);

    // How long a still picture shows when it is laid among other parts.
    static constexpr int64_t kStillUs = 3000000;
};

} // namespace capture
