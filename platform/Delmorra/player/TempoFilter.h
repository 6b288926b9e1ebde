#pragma once

// Sound frames of any format made 16-bit stereo at kRate and played faster
// or slower with the pitch kept (libavfilter: atempo, then aformat, which
// resamples with libswresample). The graph is rebuilt when the speed or the
// input format changes.

#include <cstdint>
#include <vector>

struct AVFilterContext;
struct AVFilterGraph;
struct AVFrame;

namespace delmorra {

class TempoFilter
{
public:
    static constexpr int kRate = 48000;
    static constexpr int kChannels = 2;

    TempoFilter();
    ~TempoFilter();
    TempoFilter(const TempoFilter &) = delete;
    TempoFilter &operator=(const TempoFilter &) = delete;

    // Speed in tenths (10 = as recorded); takes effect with the next frame.
    void setTenths(int nTenths);
    int tenths() const { return m_nTenths; }
    // Forgets what the graph holds (after a seek).
    void reset();
    // Appends the samples ready after pFrame (interleaved) to out; false
    // when the frame cannot be converted.
    bool push(const AVFrame *pFrame, std::vector<std::int16_t> &out);

private:
    bool build(const AVFrame *pFrame);
    void drain(std::vector<std::int16_t> &out);

    AVFilterGraph *m_pGraph = nullptr;
    AVFilterContext *m_pIn = nullptr;
    AVFilterContext *m_pOut = nullptr;
    AVFrame *m_pFiltered = nullptr;
    int m_nTenths = 10;
    int m_nBuiltTenths = 0;
    int m_nInFormat = -1;
    int m_nInRate = 0;
    int m_nInChannels = 0;
};

} // namespace delmorra
