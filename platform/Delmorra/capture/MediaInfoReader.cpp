#include "MediaInfoReader.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace capture {

int64_t MediaInfoReader::durationUs(const std::string &strPath)
{
    AVFormatContext *fmt = nullptr;
    if (avformat_open_input(&fmt, strPath.c_str(), nullptr, nullptr) < 0)
        return -1;
    int64_t nDuration = -1;
    if (avformat_find_stream_info(fmt, nullptr) >= 0) {
        nDuration = fmt->duration != AV_NOPTS_VALUE ? fmt->duration : 0;
        // Some containers (fragmented files, raw streams) give no overall
        // duration: take the longest stream.
        for (unsigned i = 0; nDuration <= 0 && i < fmt->nb_streams; ++i) {
            const AVStream *st = fmt->streams[i];
            if (st->duration != AV_NOPTS_VALUE)
                nDuration = std::max<int64_t>(
                    nDuration, av_rescale_q(st->duration, st->time_base, AVRational{1, 1000000}));
        }
    }
    avformat_close_input(&fmt);
    return nDuration;
}

} // namespace capture
