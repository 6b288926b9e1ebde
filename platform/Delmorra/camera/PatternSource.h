#pragma once

// The test pattern camera's pictures: libavfilter's testsrc2 at the
// camera's frame rate, handed out in real time, and lost when its switch
// says unplugged.

#include "CameraSource.h"

struct AVFilterContext;
struct AVFilterGraph;

namespace delmorra {

class PatternSource : public CameraSource
{
public:
    explicit PatternSource(const std::atomic<bool> &stop);
    ~PatternSource() override;

    ScHResult open(ScSize size) override;
    ScHResult read(AVFrame *frame, std::int64_t *captureUs) override;
    std::vector<ScSize> sizes() const override;
    ScSize size() const override { return m_size; }

private:
    void close();

    const std::atomic<bool> &m_stop;
    AVFilterGraph *m_pGraph = nullptr;
    AVFilterContext *m_pSink = nullptr;
    ScSize m_size;
    std::int64_t m_nStartUs = 0;
    std::int64_t m_nFrames = 0;
};

} // namespace delmorra
