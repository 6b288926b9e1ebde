#pragma once

// The peak-detecting record stream behind the level meters: the server sends
// the loudest sample of every tenth of a second, so a meter wakes ten times a
// second whatever the device's rate. The stream lives on its context's loop
// and calls back there; it is made, used and ended on that loop (or with the
// loop locked).

#include <cstddef>
#include <functional>
#include <string>

struct pa_context;
struct pa_stream;

namespace delmorra {

class PeakStream
{
public:
    // A stream on the source strSource; onPeak gets every peak (0 .. 1).
    PeakStream(pa_context *pContext, const std::string &strSource, std::function<void(float)> onPeak);
    ~PeakStream();
    PeakStream(const PeakStream &) = delete;
    PeakStream &operator=(const PeakStream &) = delete;

    // False when the server refused the stream at once.
    bool isOpen() const { return m_pStream != nullptr; }
    // Connected, or on its way there.
    bool isAlive() const;
    const std::string &source() const { return m_strSource; }

    static constexpr int kReportsPerSecond = 10;

private:
    void onReadable(size_t nReadable);

    pa_stream *m_pStream = nullptr;
    std::string m_strSource;
    std::function<void(float)> m_onPeak;
};

} // namespace delmorra
