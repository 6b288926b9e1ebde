#pragma once

namespace capture {

// Scheduling of the pipeline's own threads on a busy machine. Only what the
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
    // The video encoder: a little above normal, so that programs that would
    // take every CPU they get do not starve it. What it takes is bounded by
    // the frame rate (a fifth to a third of one CPU at 1080p30); a real-time
    // slot would let a slow picture hold up the X server, which every grab
    // waits for. Threads the caller starts later (the encoder's own) inherit
    // it.
    static void raiseForEncoder(const char *szName);
    // The same for every thread of the process named szThreadName: the
    // encoder's own threads, started while it was opened at normal priority
    // (a set-up above normal on few CPUs holds up the X server and the
    // program's windows just when the recording starts).
    static void raiseEncoderThreads(const char *szThreadName);

private:
    static bool niceAtBest(const char *szName, int nBest);
    // The nice value a thread got, 0 when it could not be raised.
    static int raiseThread(long nTid, int nBest);
};

} // namespace capture
