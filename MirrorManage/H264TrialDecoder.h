#pragma once

#include <QByteArray>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

// Tells whether an H.264 picture has all arrived, by decoding it: the
// decoder is told to hand on a picture only once every macroblock of it
// was decoded, and to stop at the first error, so a picture whose end is
// missing mostly gives nothing. The picture before it in the stream is
// decoded first (errors there do not count): a decoder with no picture
// before does not hand on some whole pictures. One decoder, opened on the
// first try and reused (a try starts from a clean state); each try costs
// four small decodes. Not every cut is found: a picture in CABAC cut
// within a few dozen bytes of its end may pass (CAVLC pictures cut
// anywhere were all found). Streams that reorder pictures are not
// recognised: their pictures are never found whole.
class H264TrialDecoder
{
public:
    H264TrialDecoder() = default;
    ~H264TrialDecoder();
    H264TrialDecoder(const H264TrialDecoder &) = delete;
    H264TrialDecoder &operator=(const H264TrialDecoder &) = delete;

    // Whether the picture (an access unit from its first start code)
    // decodes whole and without error after the parameter sets and the
    // picture before it (either may be empty).
    bool decodesWhole(const QByteArray &parameterSets, const QByteArray &before, const QByteArray &picture);

    // The sequence and picture parameter sets in an access unit, with
    // their start codes; empty when it has none.
    static QByteArray parameterSets(const QByteArray &unit);

private:
    bool open();
    bool decodesOnce(const QByteArray &parameterSets, const QByteArray &before, const QByteArray &picture);
    int send(const QByteArray &bytes, qint64 nPts);

    AVCodecContext *m_pContext = nullptr;
    AVPacket *m_pPacket = nullptr;
    AVFrame *m_pFrame = nullptr;
    bool m_bFailed = false; // the decoder could not be opened
};
