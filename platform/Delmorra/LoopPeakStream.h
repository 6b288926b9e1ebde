#pragma once

// A level meter's peak stream read on the window thread's own event loop
// (Qt's GLib dispatcher), for a view that repaints on each peak: one wake-up
// per peak, of the thread that paints, and no thread in between. It keeps a
// sound server connection of its own, made again a second after it breaks.
// Made, used and ended on the window thread.

#include <QTimer>

#include <functional>
#include <memory>
#include <string>

struct pa_context;
struct pa_glib_mainloop;

namespace delmorra {

class PeakStream;

class LoopPeakStream
{
public:
    explicit LoopPeakStream(std::function<void(float)> onPeak);
    ~LoopPeakStream();
    LoopPeakStream(const LoopPeakStream &) = delete;
    LoopPeakStream &operator=(const LoopPeakStream &) = delete;

    // Whether this thread's loop can carry the stream (the program's window
    // thread, with the GLib dispatcher).
    static bool available();

    // Records strSource from now on; empty stops.
    void setSource(const std::string &strSource);

private:
    void connectContext();
    void dropContext();
    void onContextState();
    void openStream();

    std::function<void(float)> m_onPeak;
    pa_glib_mainloop *m_pLoop = nullptr;
    pa_context *m_pContext = nullptr;
    std::unique_ptr<PeakStream> m_pStream;
    std::string m_strSource;
    QTimer m_reconnect;
};

} // namespace delmorra
