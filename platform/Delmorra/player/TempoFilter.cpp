/*
 * Runs decoded sound through a libavfilter graph that changes its tempo and converts it to one
 * fixed output format. push() builds the graph on the first frame and again when speed or input
 * format differs from what it was built for, feeds the frame in and collects whatever comes out.
 * The library's functions are reached through the LateFilters table; without it, building fails
 * and push() returns false.
 */
#include "TempoFilter.h"

#include "EngineLog.h"

#include "LateFilters.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <cstring>
#include <string>

namespace delmorra {

TempoFilter::TempoFilter()
    : m_pFiltered(av_frame_alloc())
{
}

TempoFilter::~TempoFilter()
{
    reset();
    av_frame_free(&m_pFiltered);
}

void TempoFilter::setTenths(int nTenths)
{
    // Limits the speed to 0.5 to 10 times; a request for 3 becomes 5. The graph is left alone
    // until the next push() notices the difference.
    m_nTenths = std::clamp(nTenths, 5, 100);
}

void TempoFilter::reset()
{
    if (m_pGraph)
        LateFilters::get()->graph_free(&m_pGraph);
    // Both filter contexts belong to the graph and were freed with it.
    m_pIn = m_pOut = nullptr;
}

bool TempoFilter::build(const AVFrame *pFrame)
{
    reset();
    const LateFilters *pAv = LateFilters::get();
    if (!pAv)
        return false;
    AVChannelLayout layout;
    if (pFrame->ch_layout.nb_channels > 0)
        av_channel_layout_copy(&layout, &pFrame->ch_layout);
    else
        av_channel_layout_default(&layout, 1);
    char szLayout[128] = {};
    av_channel_layout_describe(&layout, szLayout, sizeof szLayout);
    const std::string strIn = "time_base=1/" + std::to_string(pFrame->sample_rate)
        + ":sample_rate=" + std::to_string(pFrame->sample_rate) + ":sample_fmt="
        + av_get_sample_fmt_name(AVSampleFormat(pFrame->format)) + ":channel_layout=" + szLayout;
    av_channel_layout_uninit(&layout);
    // A speed of 15 tenths gives atempo=1.500000. The aformat stage fixes the sample layout that
    // drain() relies on.
    const std::string strChain = "atempo=" + std::to_string(m_nTenths / 10.0)
        + ",aformat=sample_fmts=s16:channel_layouts=stereo:sample_rates=" + std::to_string(kRate);
    m_pGraph = pAv->graph_alloc();
    AVFilterInOut *pOutputs = pAv->inout_alloc();
    AVFilterInOut *pInputs = pAv->inout_alloc();
    bool bBuilt = m_pGraph && pOutputs && pInputs
        && pAv->graph_create_filter(&m_pIn, pAv->get_by_name("abuffer"), "in", strIn.c_str(), nullptr, m_pGraph)
            >= 0
        && pAv->graph_create_filter(&m_pOut, pAv->get_by_name("abuffersink"), "out", nullptr, nullptr, m_pGraph)
            >= 0;
    if (bBuilt) {
        // The names are seen from the chain's side: the source's open output feeds the chain's
        // input, and the sink's open input takes its result. The strings must be allocated with
        // av_strdup because the list frees them.
        pOutputs->name = av_strdup("in");
        pOutputs->filter_ctx = m_pIn;
        pInputs->name = av_strdup("out");
        pInputs->filter_ctx = m_pOut;
        bBuilt = pAv->graph_parse_ptr(m_pGraph, strChain.c_str(), &pInputs, &pOutputs, nullptr) >= 0
            && pAv->graph_config(m_pGraph, nullptr) >= 0;
    }
    // Parsing updates both lists through their addresses; what is left is freed on success and
    // failure alike.
    pAv->inout_free(&pInputs);
    pAv->inout_free(&pOutputs);
    if (!bBuilt) {
        engineLog("TempoFilter: cannot build \"%s\" for %s", strChain.c_str(), strIn.c_str());
        reset();
        return false;
    }
    // Remembered so that push() can tell when the graph no longer fits.
    m_nBuiltTenths = m_nTenths;
    m_nInFormat = pFrame->format;
    m_nInRate = pFrame->sample_rate;
    m_nInChannels = pFrame->ch_layout.nb_channels;
    return true;
}

bool TempoFilter::push(const AVFrame *pFrame, std::vector<std::int16_t> &out)
{
    if (!m_pGraph || m_nBuiltTenths != m_nTenths || m_nInFormat != pFrame->format || m_nInRate != pFrame->sample_rate
        || m_nInChannels != pFrame->ch_layout.nb_channels) {
        if (!build(pFrame))
            return false;
    }
    // The source filter takes over the references of the frame it is given, so it gets a clone,
    // and the caller's frame keeps its data and timestamp.
    AVFrame *pCopy = av_frame_clone(pFrame);
    if (!pCopy)
        return false;
    pCopy->pts = AV_NOPTS_VALUE; // the player keeps its own time
    const int nAdded = LateFilters::get()->buffersrc_add_frame(m_pIn, pCopy);
    av_frame_free(&pCopy);
    if (nAdded < 0)
        return false;
    drain(out);
    return true;
}

void TempoFilter::drain(std::vector<std::int16_t> &out)
{
    // The tempo filter may hold samples back, so one push() can append nothing, or the output of
    // several frames.
    while (LateFilters::get()->buffersink_get_frame(m_pOut, m_pFiltered) >= 0) {
        const auto *pSamples = reinterpret_cast<const std::int16_t *>(m_pFiltered->data[0]);
        // The samples are interleaved in the first plane: 1024 per channel make 1024 * 2 = 2048
        // values.
        out.insert(out.end(), pSamples, pSamples + std::size_t(m_pFiltered->nb_samples) * kChannels);
        av_frame_unref(m_pFiltered);
    }
}

} // namespace delmorra
