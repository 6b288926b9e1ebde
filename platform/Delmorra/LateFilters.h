#pragma once

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

namespace delmorra {

// libavfilter's functions, the library loaded at its first use rather than
// linked: the engine filters only the webcam's pictures (the test pattern,
// denoising) and the player's sound (tempo), and the library brings some
// fifty others (speech voices, Vulkan, ...) that held about 11 MB of every
// recording's memory and lengthened every launch.
struct LateFilters
{
    decltype(&::avfilter_graph_alloc) graph_alloc = nullptr;
    decltype(&::avfilter_graph_free) graph_free = nullptr;
    decltype(&::avfilter_inout_alloc) inout_alloc = nullptr;
    decltype(&::avfilter_inout_free) inout_free = nullptr;
    decltype(&::avfilter_get_by_name) get_by_name = nullptr;
    decltype(&::avfilter_graph_create_filter) graph_create_filter = nullptr;
    decltype(&::avfilter_graph_parse_ptr) graph_parse_ptr = nullptr;
    decltype(&::avfilter_graph_config) graph_config = nullptr;
    decltype(&::avfilter_link) link = nullptr;
    decltype(&::av_buffersrc_add_frame) buffersrc_add_frame = nullptr;
    decltype(&::av_buffersink_get_frame) buffersink_get_frame = nullptr;

    // Loads the library on the first call (from any thread); null when it
    // or one of these functions is missing (logged once): no filter is made
    // then. A graph that exists was made through a non-null one.
    static const LateFilters *get();
};

} // namespace delmorra
