/*
 * Reads a source's peaks over a PulseAudio connection driven by the GLib main loop. setSource()
 * opens a stream on the existing connection or starts connecting; once the connection is ready,
 * onContextState() opens the stream. When the connection breaks, it is dropped, a zero peak is
 * reported and the timer leads back to connectContext(). The stream is released before the
 * connection it was opened on.
 */
#include "LoopPeakStream.h"

#include "PeakStream.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

#include <pulse/glib-mainloop.h>
#include <pulse/pulseaudio.h>

namespace delmorra {

namespace {
constexpr int kReconnectMs = 1000;
} // namespace

LoopPeakStream::LoopPeakStream(std::function<void(float)> onPeak)
    : m_onPeak(std::move(onPeak))
{
    // Qt's GLib dispatcher runs the window thread on GLib's default context,
    // which is where this loop puts the connection's sources.
    m_pLoop = pa_glib_mainloop_new(nullptr);
    m_reconnect.setSingleShot(true);
    m_reconnect.setInterval(kReconnectMs);
    QObject::connect(&m_reconnect, &QTimer::timeout, [this] { connectContext(); });
}

LoopPeakStream::~LoopPeakStream()
{
    // The connection uses the loop's API, so it must go before the loop is freed.
    dropContext();
    pa_glib_mainloop_free(m_pLoop);
}

bool LoopPeakStream::available()
{
    QCoreApplication *app = QCoreApplication::instance();
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    return app && QThread::currentThread() == app->thread() && dispatcher
        && dispatcher->inherits("QEventDispatcherGlib");
}

void LoopPeakStream::setSource(const std::string &strSource)
{
    // The same source is tried again if it has no open stream.
    if (strSource == m_strSource && (m_pStream || strSource.empty()))
        return;
    m_strSource = strSource;
    m_pStream.reset();
    if (m_strSource.empty())
        return;
    // If the connection exists but is not ready yet, openStream() returns without a stream and the
    // ready state opens it later.
    if (!m_pContext)
        connectContext();
    else
        openStream();
}

void LoopPeakStream::connectContext()
{
    dropContext();
    // The reconnect timer may fire after the source was cleared; no connection is made then, and
    // the next setSource() starts one.
    if (m_strSource.empty())
        return;
    m_pContext = pa_context_new(pa_glib_mainloop_get_api(m_pLoop), "Delmorra level view");
    if (!m_pContext)
        return;
    pa_context_set_state_callback(
        m_pContext, [](pa_context *, void *user) { static_cast<LoopPeakStream *>(user)->onContextState(); },
        this);
    if (pa_context_connect(m_pContext, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        dropContext();
        m_reconnect.start();
    }
}

void LoopPeakStream::dropContext()
{
    m_pStream.reset();
    if (!m_pContext)
        return;
    // Disconnecting changes the state to terminated, which would call onContextState() and
    // schedule a reconnect, so the callback is removed first.
    pa_context_set_state_callback(m_pContext, nullptr, nullptr);
    pa_context_disconnect(m_pContext);
    pa_context_unref(m_pContext);
    m_pContext = nullptr;
}

void LoopPeakStream::onContextState()
{
    switch (pa_context_get_state(m_pContext)) {
    case PA_CONTEXT_READY:
        openStream();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        // Not from inside the context's own callback.
        QTimer::singleShot(0, &m_reconnect, [this] {
            // Runs from the event loop with m_reconnect as context object, so it is cancelled if
            // this object is destroyed first.
            dropContext();
            if (m_onPeak)
                m_onPeak(0.0f);
            m_reconnect.start();
        });
        break;
    default:
        break;
    }
}

void LoopPeakStream::openStream()
{
    m_pStream.reset();
    if (m_strSource.empty() || !m_pContext || pa_context_get_state(m_pContext) != PA_CONTEXT_READY)
        return;
    m_pStream = std::make_unique<PeakStream>(m_pContext, m_strSource, m_onPeak);
    if (!m_pStream->isOpen())
        m_pStream.reset();
}

} // namespace delmorra
