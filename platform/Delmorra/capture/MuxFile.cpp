#include "MuxFile.h"

#include "MediaInfoReader.h"
#include "NewFileOutput.h"
#include "Utility/Log.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <unistd.h>
#include <vector>

extern "C" {
#include <libavutil/opt.h>
}

namespace capture {

namespace {

const char kRewriteSuffix[] = ".rewrite.part";

std::string errorText(int nErr)
{
    char msg[128];
    av_strerror(nErr, msg, sizeof msg);
    return msg;
}

uint32_t readU32(const std::vector<uint8_t> &bytes, size_t nAt)
{
    return uint32_t(bytes[nAt]) << 24 | uint32_t(bytes[nAt + 1]) << 16 | uint32_t(bytes[nAt + 2]) << 8
        | uint32_t(bytes[nAt + 3]);
}

void writeU32(std::vector<uint8_t> &bytes, size_t nAt, uint32_t nValue)
{
    for (int i = 0; i < 4; ++i)
        bytes[nAt + size_t(i)] = uint8_t(nValue >> (24 - 8 * i));
}

// Offset of the first box of kind szType among the boxes in [nBegin, nEnd),
// or nEnd. Boxes with 64-bit or open sizes are not looked into.
size_t findBox(const std::vector<uint8_t> &bytes, size_t nBegin, size_t nEnd, const char *szType)
{
    size_t nAt = nBegin;
    while (nAt + 8 <= nEnd) {
        const uint32_t nSize = readU32(bytes, nAt);
        if (nSize < 8 || nAt + nSize > nEnd)
            return nEnd;
        if (std::memcmp(&bytes[nAt + 4], szType, 4) == 0)
            return nAt;
        nAt += nSize;
    }
    return nEnd;
}

// An edit list of one edit from nMediaTime (in the track's own time scale)
// to the track's end: 0 as its length, which a fragmented file cannot know.
std::vector<uint8_t> editList(uint32_t nMediaTime)
{
    std::vector<uint8_t> box(36, 0);
    writeU32(box, 0, 36);
    std::memcpy(&box[4], "edts", 4);
    writeU32(box, 8, 28);
    std::memcpy(&box[12], "elst", 4);
    writeU32(box, 16, 0); // version 0, no flags
    writeU32(box, 20, 1); // one edit
    writeU32(box, 24, 0); // its length: the rest of the track
    writeU32(box, 28, nMediaTime);
    writeU32(box, 32, 0x00010000); // played at normal speed
    return box;
}

// Gives each track of the movie header (in the order of the streams) an
// edit list that starts it nMediaTimes[i] into its media (0: no list).
// False, and the header unchanged, when it is not one this knows how to
// change.
bool addEditLists(std::vector<uint8_t> &header, const std::vector<uint32_t> &nMediaTimes)
{
    const size_t nMoov = findBox(header, 0, header.size(), "moov");
    if (nMoov == header.size())
        return false;
    const size_t nMoovEnd = nMoov + readU32(header, nMoov);
    std::vector<size_t> traks;
    for (size_t nAt = nMoov + 8; nAt < nMoovEnd;) {
        nAt = findBox(header, nAt, nMoovEnd, "trak");
        if (nAt == nMoovEnd)
            break;
        traks.push_back(nAt);
        nAt += readU32(header, nAt);
    }
    if (traks.size() != nMediaTimes.size())
        return false;
    std::vector<size_t> tkhds;
    for (const size_t nTrak : traks) {
        const size_t nTrakEnd = nTrak + readU32(header, nTrak);
        const size_t nTkhd = findBox(header, nTrak + 8, nTrakEnd, "tkhd");
        if (nTkhd == nTrakEnd || findBox(header, nTrak + 8, nTrakEnd, "edts") != nTrakEnd)
            return false;
        tkhds.push_back(nTkhd + readU32(header, nTkhd));
    }
    // From the last track back, so that the places found stay where they are.
    for (size_t i = traks.size(); i-- > 0;) {
        if (nMediaTimes[i] == 0)
            continue;
        const std::vector<uint8_t> edts = editList(nMediaTimes[i]);
        header.insert(header.begin() + std::ptrdiff_t(tkhds[i]), edts.begin(), edts.end());
        writeU32(header, traks[i], readU32(header, traks[i]) + uint32_t(edts.size()));
        writeU32(header, nMoov, readU32(header, nMoov) + uint32_t(edts.size()));
    }
    return true;
}

} // namespace

MuxFile::~MuxFile()
{
    if (m_pFmt) {
        NewFileOutput::close(&m_pFmt->pb);
        avformat_free_context(m_pFmt);
    }
}

AVFormatContext *MuxFile::createContext(const FormatSpec &fmtDesc, const AVCodecContext *pVideo,
    const AVCodecContext *pAudio, AVStream **ppVideo, AVStream **ppAudio, std::string &strError)
{
    AVFormatContext *fmt = nullptr;
    if (avformat_alloc_output_context2(&fmt, nullptr, fmtDesc.szMuxer, nullptr) < 0 || !fmt) {
        strError = std::string("no muxer ") + fmtDesc.szMuxer;
        return nullptr;
    }
    // FLAC and Opus in MP4 are still marked experimental by the muxer, though
    // players read them.
    fmt->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
    const AVCodecContext *ctxs[2] = {pVideo, pAudio};
    AVStream **outs[2] = {ppVideo, ppAudio};
    for (int i = 0; i < 2; ++i) {
        *outs[i] = nullptr;
        if (!ctxs[i])
            continue;
        if (avformat_query_codec(fmt->oformat, ctxs[i]->codec_id, FF_COMPLIANCE_EXPERIMENTAL) == 0) {
            strError = std::string(fmtDesc.szMuxer) + " cannot hold " + avcodec_get_name(ctxs[i]->codec_id);
            avformat_free_context(fmt);
            return nullptr;
        }
        AVStream *st = avformat_new_stream(fmt, nullptr);
        avcodec_parameters_from_context(st->codecpar, ctxs[i]);
        st->time_base = ctxs[i]->time_base;
        if (i == 0)
            st->avg_frame_rate = ctxs[i]->framerate;
        *outs[i] = st;
    }
    return fmt;
}

void MuxFile::muxerOptions(const FormatSpec &fmtDesc, AVDictionary **ppOpts)
{
    if (fmtDesc.bFragmented) {
        // One-second fragments, each flushed: a killed recording loses at
        // most the last second. The file stays as written: its stop adds the
        // last fragment and an index of the fragments (for seeking), so the
        // stop costs the same whatever the recording's length, and needs no
        // room for a copy.
        av_dict_set(ppOpts, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
        av_dict_set(ppOpts, "frag_duration", "1000000", 0);
    }
    if (fmtDesc.bClusters)
        av_dict_set(ppOpts, "cluster_time_limit", "1000", 0);
}

bool MuxFile::accepts(const FormatSpec &fmtDesc, AVCodecID nVideo, AVCodecID nAudio, std::string &strError)
{
    const AVOutputFormat *fmt = av_guess_format(fmtDesc.szMuxer, nullptr, nullptr);
    if (!fmt) {
        strError = std::string("no muxer ") + fmtDesc.szMuxer;
        return false;
    }
    for (const AVCodecID id : {nVideo, nAudio}) {
        if (id != AV_CODEC_ID_NONE && avformat_query_codec(fmt, id, FF_COMPLIANCE_EXPERIMENTAL) == 0) {
            strError = std::string(fmtDesc.szMuxer) + " cannot hold " + avcodec_get_name(id);
            return false;
        }
    }
    return true;
}

bool MuxFile::check(const FormatSpec &fmtDesc, const AVCodecContext *pVideo, const AVCodecContext *pAudio,
    std::string &strError)
{
    AVStream *v = nullptr, *a = nullptr;
    AVFormatContext *fmt = createContext(fmtDesc, pVideo, pAudio, &v, &a, strError);
    if (!fmt)
        return false;
    bool bOk = avio_open_dyn_buf(&fmt->pb) >= 0;
    if (bOk) {
        AVDictionary *opts = nullptr;
        muxerOptions(fmtDesc, &opts);
        const int ret = avformat_write_header(fmt, &opts);
        av_dict_free(&opts);
        if (ret < 0) {
            strError = std::string(fmtDesc.szMuxer) + " refused the streams: " + errorText(ret);
            bOk = false;
        }
        uint8_t *buf = nullptr;
        avio_close_dyn_buf(fmt->pb, &buf);
        av_free(buf);
        fmt->pb = nullptr;
    }
    avformat_free_context(fmt);
    return bOk;
}

bool MuxFile::open(const FormatSpec &fmtDesc, const std::string &strPath, const AVCodecContext *pVideo,
    const AVCodecContext *pAudio, std::string &strError)
{
    m_pSpec = &fmtDesc;
    m_strPath = strPath;
    m_pFmt = createContext(fmtDesc, pVideo, pAudio, &m_pVideo, &m_pAudio, strError);
    if (!m_pFmt)
        return false;
    // Some muxers check the name's extension (an M4A file's).
    av_freep(&m_pFmt->url);
    m_pFmt->url = av_strdup(strPath.c_str());
    if (pVideo)
        m_tbVideo = pVideo->time_base;
    if (pAudio) {
        m_tbAudio = pAudio->time_base;
        if (fmtDesc.bFragmented && pAudio->sample_rate > 0)
            m_nShiftUs = av_rescale_q(pAudio->initial_padding, AVRational{1, pAudio->sample_rate},
                AVRational{1, 1000000});
        // An Opus track says how much its decoder leaves out; AAC needs the
        // edit list.
        m_bEditList = m_nShiftUs > 0 && pAudio->codec_id == AV_CODEC_ID_AAC;
    }
    // Only a new file: never one already there, nor one that a link
    // planted under the name leads to.
    int ret = NewFileOutput::open(&m_pFmt->pb, strPath);
    if (ret < 0) {
        strError = "cannot create " + strPath + ": " + errorText(ret);
        return false;
    }
    m_pFmt->flags |= AVFMT_FLAG_FLUSH_PACKETS;
    AVDictionary *opts = nullptr;
    muxerOptions(fmtDesc, &opts);
    av_dict_set(&opts, "flush_packets", "1", 0);
    ret = m_bEditList ? writeHeaderWithEdits(&opts) : avformat_write_header(m_pFmt, &opts);
    av_dict_free(&opts);
    if (ret >= 0) {
        // A full disk shows only once the header leaves the buffer.
        avio_flush(m_pFmt->pb);
        ret = m_pFmt->pb->error;
    }
    if (ret < 0) {
        strError = "cannot write the header of " + strPath + ": " + errorText(ret);
        // What was created holds no recording: it is not left behind.
        NewFileOutput::close(&m_pFmt->pb);
        std::remove(strPath.c_str());
        return false;
    }
    m_bHeader = true;
    m_nBytes = avio_tell(m_pFmt->pb);
    return true;
}

// The header as the muxer writes it, the sound track given an edit list
// that starts it where the encoder's priming ends: players leave the
// priming out and play the sound from the first picture on, each sample at
// its time. The muxer cannot write that list itself into a header that
// comes before the fragments. Nothing it writes later points back into the
// header, so the header may grow.
int MuxFile::writeHeaderWithEdits(AVDictionary **ppOpts)
{
    AVIOContext *pFile = m_pFmt->pb;
    m_pFmt->pb = nullptr;
    int ret = avio_open_dyn_buf(&m_pFmt->pb);
    if (ret < 0) {
        m_pFmt->pb = pFile;
        return ret;
    }
    ret = avformat_write_header(m_pFmt, ppOpts);
    uint8_t *pBuf = nullptr;
    const int nSize = avio_close_dyn_buf(m_pFmt->pb, &pBuf);
    m_pFmt->pb = pFile;
    if (ret >= 0) {
        std::vector<uint8_t> header(pBuf, pBuf + std::max(nSize, 0));
        std::vector<uint32_t> nMediaTimes;
        for (unsigned i = 0; i < m_pFmt->nb_streams; ++i) {
            const AVStream *st = m_pFmt->streams[i];
            nMediaTimes.push_back(st == m_pAudio
                    ? uint32_t(av_rescale_q(m_nShiftUs, AVRational{1, 1000000}, st->time_base))
                    : 0);
        }
        if (!addEditLists(header, nMediaTimes)) {
            // Every track moved, as the picture must stay with the sound.
            m_bEditList = false;
            Log("Delmorra", 1, "%s: no edit list, the sound's priming is played", m_strPath.c_str());
        }
        avio_write(pFile, header.data(), int(header.size()));
    }
    av_free(pBuf);
    return ret;
}

int MuxFile::write(AVPacket *pkt, StreamKind kind, int64_t nOffset)
{
    AVStream *st = kind == StreamVideo ? m_pVideo : m_pAudio;
    if (!m_pFmt || !st) {
        av_packet_free(&pkt);
        return 0;
    }
    const AVRational tb = kind == StreamVideo ? m_tbVideo : m_tbAudio;
    if (pkt->pts != AV_NOPTS_VALUE)
        pkt->pts -= nOffset;
    if (pkt->dts != AV_NOPTS_VALUE)
        pkt->dts -= nOffset;
    const int64_t nStart = av_rescale_q(pkt->pts, tb, AVRational{1, 1000000});
    const int64_t nEnd = av_rescale_q(pkt->pts + pkt->duration, tb, AVRational{1, 1000000});
    m_nStartUs = std::min(m_nStartUs, nStart);
    m_nEndUs = std::max(m_nEndUs, nEnd);
    av_packet_rescale_ts(pkt, tb, st->time_base);
    if (m_nShiftUs && (kind == StreamAudio || !m_bEditList)) {
        const int64_t nShift = av_rescale_q(m_nShiftUs, AVRational{1, 1000000}, st->time_base);
        if (pkt->pts != AV_NOPTS_VALUE)
            pkt->pts += nShift;
        if (pkt->dts != AV_NOPTS_VALUE)
            pkt->dts += nShift;
    }
    pkt->stream_index = st->index;
    int ret = av_interleaved_write_frame(m_pFmt, pkt);
    av_packet_free(&pkt);
    if (ret >= 0 && m_pFmt->pb->error < 0)
        ret = m_pFmt->pb->error;
    m_nBytes = avio_tell(m_pFmt->pb);
    return ret;
}

void MuxFile::discard()
{
    if (!m_pFmt)
        return;
    NewFileOutput::close(&m_pFmt->pb);
    avformat_free_context(m_pFmt);
    m_pFmt = nullptr;
    std::remove(m_strPath.c_str());
}

bool MuxFile::finish()
{
    if (!m_pFmt)
        return false;
    bool bOk = true;
    if (m_bHeader) {
        const int ret = av_write_trailer(m_pFmt);
        if (ret < 0 || m_pFmt->pb->error < 0) {
            Log("Delmorra", 1, "cannot finish %s: %s", m_strPath.c_str(), errorText(ret).c_str());
            bOk = false;
        }
    }
    m_nBytes = avio_tell(m_pFmt->pb);
    if (NewFileOutput::close(&m_pFmt->pb) < 0 && bOk) {
        Log("Delmorra", 1, "cannot finish %s: the last writes failed", m_strPath.c_str());
        bOk = false;
    }
    avformat_free_context(m_pFmt);
    m_pFmt = nullptr;
    if (bOk && m_bHeader)
        MediaInfoReader::rememberFinished(m_strPath, durationUs());
    return bOk;
}

// Earlier versions rewrote a fragmented file at the stop into a copy beside
// it, hidden and named after the process: a copy left by a process that was
// killed meanwhile is recognised by its name and removed by a later
// recording there.
std::string MuxFile::rewritePath(const std::string &strPath, int nAttempt)
{
    const size_t nSlash = strPath.rfind('/');
    const std::string strDir = nSlash == std::string::npos ? std::string() : strPath.substr(0, nSlash + 1);
    std::string strName = nSlash == std::string::npos ? strPath : strPath.substr(nSlash + 1);
    if (nAttempt > 0)
        strName += "-" + std::to_string(nAttempt);
    return strDir + "." + strName + "." + std::to_string(getpid()) + kRewriteSuffix;
}

int MuxFile::removeLeftovers(const std::string &strDir)
{
    DIR *dir = opendir(strDir.empty() ? "." : strDir.c_str());
    if (!dir)
        return 0;
    const size_t nSuffix = std::strlen(kRewriteSuffix);
    int nRemoved = 0;
    while (const dirent *entry = readdir(dir)) {
        const std::string strName = entry->d_name;
        if (strName.size() <= nSuffix + 2 || strName[0] != '.'
            || strName.compare(strName.size() - nSuffix, nSuffix, kRewriteSuffix) != 0)
            continue;
        // ".<recording>.<pid>.rewrite.part": the process must be gone.
        const std::string strStem = strName.substr(0, strName.size() - nSuffix);
        const size_t nDot = strStem.rfind('.');
        if (nDot == std::string::npos || nDot + 1 >= strStem.size())
            continue;
        const std::string strPid = strStem.substr(nDot + 1);
        if (strPid.find_first_not_of("0123456789") != std::string::npos || strPid.size() > 9)
            continue;
        const pid_t pid = pid_t(std::stol(strPid));
        if (pid == getpid() || kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        const std::string strFile = (strDir.empty() ? std::string() : strDir + "/") + strName;
        if (std::remove(strFile.c_str()) == 0) {
            Log("Delmorra", 1, "removed %s, left by an interrupted stop", strFile.c_str());
            ++nRemoved;
        }
    }
    closedir(dir);
    return nRemoved;
}

} // namespace capture
