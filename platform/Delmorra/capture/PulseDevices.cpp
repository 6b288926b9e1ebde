/*
 * Takes a snapshot of the sound server's devices by running a private PulseAudio main loop on the
 * calling thread. query() connects, sends three requests at once and turns the loop until their
 * callbacks have brought Query::nPending to zero, the connection fails or three seconds are over.
 * The callbacks run inside the loop's dispatch on that same thread, so Query needs no lock.
 */
#include "PulseDevices.h"

#include "MediaClock.h"

#include <cstring>
#include <pulse/pulseaudio.h>

namespace capture {

// The pointer leads into vecOutputs, so it is good only while this snapshot lives and its list is
// unchanged. Null when no output has the name, as when the default is asked for and none is known.
const PulseDevice *PulseSnapshot::output(const std::string &strName) const
{
    const std::string &name = strName.empty() ? strDefaultOutput : strName;
    for (const PulseDevice &d : vecOutputs)
        if (d.strName == name)
            return &d;
    return nullptr;
}

const PulseDevice *PulseSnapshot::input(const std::string &strName) const
{
    const std::string &name = strName.empty() ? strDefaultInput : strName;
    for (const PulseDevice &d : vecInputs)
        if (d.strName == name)
            return &d;
    return nullptr;
}

namespace {

struct Query
{
    PulseSnapshot snap;
    int nPending = 0;
};

void onServer(pa_context *, const pa_server_info *info, void *user)
{
    Query *q = static_cast<Query *>(user);
    // A failed request comes without info but still counts as answered, or query() would wait out
    // its deadline.
    if (info) {
        q->snap.strDefaultOutput = info->default_sink_name ? info->default_sink_name : "";
        q->snap.strDefaultInput = info->default_source_name ? info->default_source_name : "";
    }
    --q->nPending;
}

void onSink(pa_context *, const pa_sink_info *info, int eol, void *user)
{
    Query *q = static_cast<Query *>(user);
    // Called once for each output and a last time with eol set, when info must not be read. eol is
    // negative on an error, which ends the request too.
    if (eol) {
        --q->nPending;
        return;
    }
    PulseDevice d;
    d.strName = info->name;
    d.strDescription = info->description ? info->description : info->name;
    d.strMonitor = info->monitor_source_name ? info->monitor_source_name : "";
    d.nRate = int(info->sample_spec.rate);
    d.nChannels = info->sample_spec.channels;
    q->snap.vecOutputs.push_back(d);
}

void onSource(pa_context *, const pa_source_info *info, int eol, void *user)
{
    Query *q = static_cast<Query *>(user);
    if (eol) {
        --q->nPending;
        return;
    }
    // A valid index here marks a source that carries an output's sound, which is already named in
    // strMonitor.
    if (info->monitor_of_sink != PA_INVALID_INDEX)
        return;
    PulseDevice d;
    d.strName = info->name;
    d.strDescription = info->description ? info->description : info->name;
    d.nRate = int(info->sample_spec.rate);
    d.nChannels = info->sample_spec.channels;
    q->snap.vecInputs.push_back(d);
}

} // namespace

PulseSnapshot PulseDevices::query()
{
    Query q;
    pa_mainloop *loop = pa_mainloop_new();
    pa_context *ctx = pa_context_new(pa_mainloop_get_api(loop), "Delmorra");
    const int64_t nDeadline = MediaClock::nowNs() + 3000000000LL;
    // PA_CONTEXT_NOAUTOSPAWN keeps a mere query from starting a sound server.
    if (ctx && pa_context_connect(ctx, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        bool bAsked = false;
        while (MediaClock::nowNs() < nDeadline) {
            const pa_context_state_t st = pa_context_get_state(ctx);
            if (st == PA_CONTEXT_FAILED || st == PA_CONTEXT_TERMINATED)
                break;
            if (st == PA_CONTEXT_READY && !bAsked) {
                bAsked = true;
                q.nPending = 3;
                // Dropping the reference does not cancel the request; its callback still comes.
                pa_operation_unref(pa_context_get_server_info(ctx, onServer, &q));
                pa_operation_unref(pa_context_get_sink_info_list(ctx, onSink, &q));
                pa_operation_unref(pa_context_get_source_info_list(ctx, onSource, &q));
            }
            if (bAsked && q.nPending == 0) {
                // Set only once all three requests have ended, so a snapshot cut short by the
                // deadline may hold some devices and still say false.
                q.snap.bConnected = true;
                break;
            }
            // Waits at most 100 ms (the value is in microseconds), so the deadline is looked at
            // again even when the server is silent.
            if (pa_mainloop_prepare(loop, 100000) < 0 || pa_mainloop_poll(loop) < 0
                || pa_mainloop_dispatch(loop) < 0)
                break;
        }
        pa_context_disconnect(ctx);
    }
    // The context works through the loop's API, so it goes before the loop is freed.
    if (ctx)
        pa_context_unref(ctx);
    pa_mainloop_free(loop);
    return q.snap;
}

} // namespace capture
