#pragma once

namespace capture {

// Scheduling of the pipeline's own threads on a busy machine. The heavy
// ones (the encoder) keep their normal priority: raised, they would take
// the X server's time, which every grab waits for. Only what the
// process is allowed (root, or the user's RLIMIT_RTPRIO / RLIMIT_NICE) is
// taken; otherwise the thread keeps its normal priority. Each call logs what
// the calling thread got.
class ThreadPriority
{
public:
    // The frame clock and the sound readers: they sleep nearly all the time
    // and must wake on time. A real-time slot, else the best nice value
    // allowed.
    static void raiseForClock(const char *szName);

private:
    static bool niceAtBest(const char *szName, int nBest);
};

} // namespace capture
