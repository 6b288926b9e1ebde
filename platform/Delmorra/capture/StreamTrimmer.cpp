/*
 * Copies the packets of a time range from one media file to another with libavformat, without
 * decoding them. trim opens both files, maps input streams to output streams and hands the open
 * contexts to copyRange, which seeks, filters packets through keepPacket, shifts their timestamps
 * so the copy begins at zero and writes them. CopyState carries the chosen origin and the streams
 * still running from packet to packet. Any result but Done removes the created output, and
 * TrimFiles closes what is still open on each path.
 */
#include "StreamTrimmer.h"

#include "NewFileOutput.h"

#include <algorithm>
#include <unistd.h>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
}

namespace capture {

namespace {

// The open input and output of one copy, closed in every case.
struct TrimFiles
{
    AVFormatContext *pIn = nullptr;
    AVFormatContext *pOut = nullptr;
    bool bOutputCreated = false;

    // The I/O context is closed before the format context that holds its pointer, since
    // avformat_free_context does not close it.
    ~TrimFiles()
    {
        if (pOut) {
            if (pOut->pb)
                NewFileOutput::close(&pOut->pb);
            avformat_free_context(pOut);
        }
        avformat_close_input(&pIn);
    }
};

int64_t toUs(int64_t nTs, AVRational timeBase)
{
    return av_rescale_q(nTs, timeBase, AVRational{1, AV_TIME_BASE});
}

// Output streams for the pictures and the sound of the input; -1 for the
// streams left out. False when there is nothing to copy.
bool addStreams(TrimFiles &files, std::vector<int> *pMap, int *pVideoIn)
{
    *pVideoIn = -1;
    pMap->assign(files.pIn->nb_streams, -1);
    int nOut = 0;
    for (unsigned i = 0; i < files.pIn->nb_streams; ++i) {
        const AVStream *pInStream = files.pIn->streams[i];
        const AVCodecParameters *pPar = pInStream->codecpar;
        // A cover image is stored as a video stream too; it must not become the picture whose key
        // frame starts the copy.
        const bool bPicture = pPar->codec_type == AVMEDIA_TYPE_VIDEO
            && !(pInStream->disposition & AV_DISPOSITION_ATTACHED_PIC);
        if (!bPicture && pPar->codec_type != AVMEDIA_TYPE_AUDIO)
            continue;
        AVStream *pOutStream = avformat_new_stream(files.pOut, nullptr);
        if (!pOutStream || avcodec_parameters_copy(pOutStream->codecpar, pPar) < 0)
            return false;
        // The tag belongs to the input's container; zero lets the muxer choose one that fits the
        // output.
        pOutStream->codecpar->codec_tag = 0;
        // Only a hint: avformat_write_header may change it, so copyRange rescales to whatever the
        // output stream ends up with.
        pOutStream->time_base = pInStream->time_base;
        if (bPicture && *pVideoIn < 0)
            *pVideoIn = int(i);
        (*pMap)[i] = nOut++;
    }
    return nOut > 0;
}

bool openFiles(TrimFiles &files, const std::string &strSource, const std::string &strOutput, std::vector<int> *pMap,
    int *pVideoIn)
{
    if (avformat_open_input(&files.pIn, strSource.c_str(), nullptr, nullptr) < 0)
        return false;
    if (avformat_find_stream_info(files.pIn, nullptr) < 0)
        return false;
    if (avformat_alloc_output_context2(&files.pOut, nullptr, nullptr, strOutput.c_str()) < 0 || !files.pOut)
        return false;
    if (!addStreams(files, pMap, pVideoIn))
        return false;
    if (NewFileOutput::open(&files.pOut->pb, strOutput) < 0)
        return false;
    // Set only after the open succeeded, so trim never unlinks a path that could not be created
    // here.
    files.bOutputCreated = true;
    files.pOut->avoid_negative_ts = AVFMT_AVOID_NEG_TS_MAKE_ZERO;
    return avformat_write_header(files.pOut, nullptr) >= 0;
}

// Where the copy stands: the input time (microseconds from the file's
// start) that becomes 0, and the streams that reached the end.
struct CopyState
{
    int64_t nOffsetUs = AV_NOPTS_VALUE;
    std::vector<bool> ended;
    int nOpen = 0;
    int nLastPercent = -1;
    bool bWrote = false;
};

// Whether the packet (at nUs) is kept; it may start the copy or end its
// stream.
bool keepPacket(CopyState &state, const AVPacket *pPacket, int nVideoIn, int64_t nUs, int64_t nEndUs)
{
    const int nIn = pPacket->stream_index;
    if (state.nOffsetUs == AV_NOPTS_VALUE) {
        // The copy starts with a key picture (or, without pictures, the
        // first sound); sound before it would play over nothing.
        if (nVideoIn >= 0 && (nIn != nVideoIn || !(pPacket->flags & AV_PKT_FLAG_KEY)))
            return false;
        // With a start of 10 s and the seek landing on a key frame at 8 s, the origin is 8 s, not
        // 10 s.
        state.nOffsetUs = nUs;
    }
    // Interleaving is loose, so sound older than the origin can still arrive after the key
    // picture.
    if (nIn != nVideoIn && nUs < state.nOffsetUs)
        return false;
    // copyRange skips packets of ended streams before calling this, so nOpen drops once per
    // stream; at zero its loop stops without reading the rest of the file.
    if (nEndUs > 0 && nUs >= nEndUs) {
        state.ended[nIn] = true;
        --state.nOpen;
        return false;
    }
    return true;
}

StreamTrimmer::Result copyRange(AVFormatContext *pIn, AVFormatContext *pOut, const std::vector<int> &map,
    int nVideoIn, int64_t nStartUs, int64_t nEndUs, const std::atomic<bool> &bAbort,
    const std::function<void(int)> &progress)
{
    const int64_t nInputStart = pIn->start_time == AV_NOPTS_VALUE ? 0 : pIn->start_time;
    if (nStartUs > 0 && av_seek_frame(pIn, -1, nInputStart + nStartUs, AVSEEK_FLAG_BACKWARD) < 0)
        return StreamTrimmer::Failed;
    // Serves the percentage only; the end of the copy is decided by nEndUs. Without a known
    // duration it is 0 and progress stays at 0 until the end.
    const int64_t nStopUs = nEndUs > 0 ? nEndUs : (pIn->duration > 0 ? pIn->duration : 0);
    CopyState state;
    state.ended.assign(pIn->nb_streams, false);
    for (int nOut : map)
        state.nOpen += nOut >= 0 ? 1 : 0;
    AVPacket *pPacket = av_packet_alloc();
    StreamTrimmer::Result result = StreamTrimmer::Done;
    while (pPacket && state.nOpen > 0) {
        if (bAbort) {
            result = StreamTrimmer::Aborted;
            break;
        }
        const int nRead = av_read_frame(pIn, pPacket);
        if (nRead == AVERROR_EOF)
            break;
        if (nRead < 0) {
            result = StreamTrimmer::Failed;
            break;
        }
        const int nIn = pPacket->stream_index;
        const int nOut = nIn >= 0 && size_t(nIn) < map.size() ? map[nIn] : -1;
        // Decoding time is preferred because it runs forward within a stream, while presentation
        // times jump about when pictures are reordered.
        const int64_t nTs = pPacket->dts != AV_NOPTS_VALUE ? pPacket->dts : pPacket->pts;
        if (nOut < 0 || state.ended[nIn] || nTs == AV_NOPTS_VALUE) {
            av_packet_unref(pPacket);
            continue;
        }
        const AVStream *pInStream = pIn->streams[nIn];
        const int64_t nUs = toUs(nTs, pInStream->time_base) - nInputStart;
        if (!keepPacket(state, pPacket, nVideoIn, nUs, nEndUs)) {
            av_packet_unref(pPacket);
            continue;
        }
        // The shift undoes both the origin and the input's own start time. With an origin of 8 s,
        // a file starting at 1 s and a 1/90000 time base it is 810000, so the first key packet's
        // dts of 810000 becomes 0.
        const int64_t nShift
            = av_rescale_q(state.nOffsetUs + nInputStart, AVRational{1, AV_TIME_BASE}, pInStream->time_base);
        if (pPacket->pts != AV_NOPTS_VALUE)
            pPacket->pts -= nShift;
        if (pPacket->dts != AV_NOPTS_VALUE)
            pPacket->dts -= nShift;
        av_packet_rescale_ts(pPacket, pInStream->time_base, pOut->streams[nOut]->time_base);
        pPacket->stream_index = nOut;
        pPacket->pos = -1;
        // The call takes over the packet's reference and leaves it blank, so this path needs no
        // unref before the next read.
        if (av_interleaved_write_frame(pOut, pPacket) < 0) {
            result = StreamTrimmer::Failed;
            break;
        }
        state.bWrote = true;
        const int64_t nSpan = nStopUs - state.nOffsetUs;
        // For an origin of 8 s and a stop at 20 s, a packet at 14 s gives 6 * 100 / 12 = 50. The
        // cap of 99 keeps 100 for after the trailer.
        const int nPercent = nSpan > 0 ? int(std::min<int64_t>(99, std::max<int64_t>(0, (nUs - state.nOffsetUs) * 100 / nSpan))) : 0;
        if (nPercent != state.nLastPercent && progress) {
            state.nLastPercent = nPercent;
            progress(nPercent);
        }
    }
    av_packet_free(&pPacket);
    // A copy that wrote no packet counts as failed, which also covers a packet that could not be
    // allocated.
    if (result == StreamTrimmer::Done && (!state.bWrote || av_write_trailer(pOut) < 0))
        result = StreamTrimmer::Failed;
    if (result == StreamTrimmer::Done && progress)
        progress(100);
    return result;
}

} // namespace

StreamTrimmer::Result StreamTrimmer::trim(const std::string &strSource, const std::string &strOutput,
    int64_t nStartUs, int64_t nEndUs, const std::atomic<bool> &bAbort, const std::function<void(int)> &progress)
{
    Result result = Failed;
    {
        TrimFiles files;
        std::vector<int> map;
        int nVideoIn = -1;
        if (openFiles(files, strSource, strOutput, &map, &nVideoIn))
            result = copyRange(files.pIn, files.pOut, map, nVideoIn, nStartUs, nEndUs, bAbort, progress);
        // Closed here rather than in the destructor because the destructor ignores the result, and
        // a failed close must turn Done into Failed.
        if (files.pOut && files.pOut->pb && result == Done && NewFileOutput::close(&files.pOut->pb) < 0)
            result = Failed;
        if (result != Done && files.bOutputCreated)
            unlink(strOutput.c_str());
    }
    return result;
}

} // namespace capture
