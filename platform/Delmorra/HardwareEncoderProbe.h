#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace delmorra {

// Whether the graphics card can encode H.264 and HEVC here. Asking costs a
// walk of FFmpeg's encoder list and a look at the render nodes, which the
// statistics of every recording's start would otherwise pay on the GUI
// thread: the answer is found once, on a thread of its own as the engine
// starts, and kept for the process.
class HardwareEncoderProbe
{
public:
    // Starts the probe in the background; later calls do nothing.
    static void start();
    // The kept answer, waiting for the probe if it still runs (started here
    // when nothing started it).
    static bool available(AVCodecID id);
};

} // namespace delmorra
