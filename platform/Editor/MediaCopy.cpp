/*
 * Moves packets from media files into a new container as they are, through libavformat, with
 * nothing decoded. copy() opens the inputs first: the first one defines the output's streams, and
 * later ones must match them by position and codec. Then the header, the packets of one input
 * after another and the trailer go to a part file, which is committed to the output's name at the
 * end. Each input carries a map from its streams to the output's, and the end time copyPackets()
 * returns is the next input's offset. soundExtension() stands apart and only probes a file.
 */
#include "MediaCopy.h"

#include "Utility/PartFile.h"

#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <memory>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
}

namespace {

// The unit of the container's start time and of the offsets between inputs; packet times are in
// their stream's own base and are converted.
const AVRational kMicro{1, AV_TIME_BASE};

// Owns the demuxer, so each way out of copy() closes it. A context still null, as after a failed
// open, is accepted by avformat_close_input.
struct Input
{
    AVFormatContext *pCtx = nullptr;
    std::vector<int> map; // input stream -> output stream, -1 left out
    ~Input() { avformat_close_input(&pCtx); }
};

bool wanted(const AVStream *pStream, bool bSoundOnly)
{
    const AVMediaType type = pStream->codecpar->codec_type;
    if (type == AVMEDIA_TYPE_AUDIO)
        return true;
    // Cover art is reported as a video stream, so its flag has to be tested as well. Subtitle and
    // data streams end up false here.
    return !bSoundOnly && type == AVMEDIA_TYPE_VIDEO && !(pStream->disposition & AV_DISPOSITION_ATTACHED_PIC);
}

// Opens an input and maps its streams onto the output's (made from the
// first input; a later input must bring the same kinds and codecs).
bool openInput(Input &in, const QString &strPath, AVFormatContext *pOut, bool bFirst, bool bSoundOnly,
    MediaCopy::Result *pResult)
{
    if (avformat_open_input(&in.pCtx, QFile::encodeName(strPath).constData(), nullptr, nullptr) < 0
        || avformat_find_stream_info(in.pCtx, nullptr) < 0) {
        pResult->strError = QObject::tr("The file cannot be read: %1").arg(strPath);
        return false;
    }
    unsigned nOut = 0;
    for (unsigned i = 0; i < in.pCtx->nb_streams; ++i) {
        const AVStream *pStream = in.pCtx->streams[i];
        // Pushed before the tests so that map keeps one entry per input stream. With video,
        // subtitle and audio in that order, a full copy ends with 0, -1, 1.
        in.map.push_back(-1);
        if (!wanted(pStream, bSoundOnly) || (bSoundOnly && nOut == 1))
            continue;
        if (bFirst) {
            AVStream *pNew = avformat_new_stream(pOut, nullptr);
            if (!pNew || avcodec_parameters_copy(pNew->codecpar, pStream->codecpar) < 0)
                return false;
            // Zero lets the muxer choose a tag valid in its own container; the source's tag may
            // not be allowed there.
            pNew->codecpar->codec_tag = 0;
            pNew->time_base = pStream->time_base;
            if (pStream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
                pResult->bHasVideo = true;
                pResult->nWidth = pStream->codecpar->width;
                pResult->nHeight = pStream->codecpar->height;
            }
        } else if (nOut >= pOut->nb_streams || pOut->streams[nOut]->codecpar->codec_id != pStream->codecpar->codec_id) {
            pResult->strError = QObject::tr("The files cannot be joined: their streams differ.");
            return false;
        }
        in.map.back() = int(nOut++);
    }
    // A later input must fill all the output's streams: one match where the output has two is
    // refused.
    if (nOut == 0 || (!bFirst && nOut != pOut->nb_streams)) {
        pResult->strError = QObject::tr("The file holds nothing to copy: %1").arg(strPath);
        return false;
    }
    return true;
}

// Copies an input's packets, shifted by nOffsetUs; returns the input's end
// (microseconds, after the shift) or -1.
qint64 copyPackets(Input &in, AVFormatContext *pOut, qint64 nOffsetUs)
{
    AVPacket *pPacket = av_packet_alloc();
    const qint64 nStart = in.pCtx->start_time == AV_NOPTS_VALUE ? 0 : in.pCtx->start_time;
    // Starting at the offset means an input without timed packets adds no length and never moves
    // the end backwards.
    qint64 nEnd = nOffsetUs;
    int nRead = 0;
    while (pPacket && (nRead = av_read_frame(in.pCtx, pPacket)) >= 0) {
        const int nIn = pPacket->stream_index;
        // Some formats announce streams only while being read, so an index may lie beyond the map;
        // such packets are left out.
        const int nOut = nIn >= 0 && size_t(nIn) < in.map.size() ? in.map[size_t(nIn)] : -1;
        if (nOut < 0) {
            // A skipped packet still holds its data and must be let go before the next read.
            av_packet_unref(pPacket);
            continue;
        }
        const AVRational inBase = in.pCtx->streams[nIn]->time_base;
        // Brings the input's own start to the offset. With an offset of 10 s, a start of 0.5 s and
        // a base of 1/90000 the shift is 855000 ticks, so a first pts of 45000 becomes 900000,
        // which is 10 s.
        const qint64 nShift = av_rescale_q(nOffsetUs - nStart, kMicro, inBase);
        if (pPacket->pts != AV_NOPTS_VALUE)
            pPacket->pts += nShift;
        if (pPacket->dts != AV_NOPTS_VALUE)
            pPacket->dts += nShift;
        // Packets come in decoding order, so the last one read need not end last: the maximum is
        // kept. It is computed in the input's base and so has to precede the rescale.
        if (pPacket->pts != AV_NOPTS_VALUE)
            nEnd = qMax<qint64>(nEnd, av_rescale_q(pPacket->pts + pPacket->duration, inBase, kMicro));
        // The output's base is read here, not remembered from openInput(), because writing the
        // header may have changed it.
        av_packet_rescale_ts(pPacket, inBase, pOut->streams[nOut]->time_base);
        pPacket->stream_index = nOut;
        pPacket->pos = -1;
        // Takes over the packet's reference, so no unref is needed on this path.
        if (av_interleaved_write_frame(pOut, pPacket) < 0) {
            nRead = -1;
            break;
        }
    }
    av_packet_free(&pPacket);
    // Only a clean end of file counts. A read error, a failed write, or a packet that could not be
    // allocated (nRead still 0) gives -1.
    return nRead == AVERROR_EOF ? nEnd : -1;
}

} // namespace

QString MediaCopy::soundExtension(const QString &strInput)
{
    AVFormatContext *pCtx = nullptr;
    QString strExt;
    if (avformat_open_input(&pCtx, QFile::encodeName(strInput).constData(), nullptr, nullptr) >= 0
        && avformat_find_stream_info(pCtx, nullptr) >= 0) {
        const int nStream = av_find_best_stream(pCtx, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (nStream >= 0) {
            const AVCodecID id = pCtx->streams[nStream]->codecpar->codec_id;
            // Matroska audio takes nearly any codec, which makes it the fallback.
            strExt = id == AV_CODEC_ID_AAC ? "m4a" : id == AV_CODEC_ID_MP3 ? "mp3" : "mka";
        }
    }
    avformat_close_input(&pCtx);
    return strExt;
}

MediaCopy::Result MediaCopy::copy(const QStringList &lstInputs, const QString &strOutput, bool bSoundOnly)
{
    Result result;
    // Written under a name of its own beside the output, taken new (never a
    // file or link already there), that takes the output's name when whole.
    const QByteArray output = QFile::encodeName(strOutput);
    const QByteArray part = QByteArray::fromStdString(PartFile::pathFor(output.toStdString()));
    QFile placeholder(QFile::decodeName(part));
    if (lstInputs.isEmpty() || QFileInfo::exists(strOutput) || QFileInfo(strOutput).isSymLink()
        || !placeholder.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        result.strError = QObject::tr("The output file cannot be created: %1").arg(strOutput);
        return result;
    }
    placeholder.close();
    AVFormatContext *pOut = nullptr;
    // The container is guessed from the extension of the final name, not from that of the part
    // file.
    bool bOk = avformat_alloc_output_context2(&pOut, nullptr, nullptr, output.constData()) >= 0 && pOut;
    std::vector<std::unique_ptr<Input>> inputs;
    for (int i = 0; bOk && i < lstInputs.size(); ++i) {
        inputs.push_back(std::make_unique<Input>());
        bOk = openInput(*inputs.back(), lstInputs[i], pOut, i == 0, bSoundOnly, &result);
    }
    // The header describes the streams, so it can be written only after the first input has
    // created them.
    bOk = bOk && avio_open(&pOut->pb, part.constData(), AVIO_FLAG_WRITE) >= 0
        && avformat_write_header(pOut, nullptr) >= 0;
    qint64 nEnd = 0;
    for (size_t i = 0; bOk && i < inputs.size(); ++i) {
        // Each end is the next offset: inputs of 10 s and 5 s give 10000000, then 15000000, which
        // is also the reported duration.
        nEnd = copyPackets(*inputs[i], pOut, nEnd);
        bOk = nEnd >= 0;
    }
    bOk = bOk && av_write_trailer(pOut) >= 0;
    if (pOut) {
        // Closing writes out what is still buffered, so it has to come before the commit.
        avio_closep(&pOut->pb);
        avformat_free_context(pOut);
    }
    inputs.clear();
    if (!bOk)
        QFile::remove(QFile::decodeName(part));
    else if (!PartFile::commit(part.toStdString(), output.toStdString()))
        result.strError = QObject::tr("The output file cannot be created: %1").arg(strOutput);
    // A failed commit shows only in strError; without this step the result would report success.
    bOk = bOk && result.strError.isEmpty();
    result.bOk = bOk;
    result.nDurationUs = bOk ? nEnd : 0;
    // Covers the failures that set no text of their own, such as a header or packet that could not
    // be written.
    if (!bOk && result.strError.isEmpty())
        result.strError = QObject::tr("The file could not be written.");
    return result;
}
