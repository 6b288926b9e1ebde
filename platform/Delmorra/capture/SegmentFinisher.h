#pragma once

#include "CaptureTypes.h"
#include "MuxFile.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace capture {

// Finishes the files that a segment switch has ended, one after another on
// one thread of its own: writing the trailer takes a while, and the recording goes on meanwhile. Each file's report
// (done) follows its finish, in the order the files were handed over.
class SegmentFinisher
{
public:
    SegmentFinisher() = default;
    ~SegmentFinisher();
    SegmentFinisher(const SegmentFinisher &) = delete;
    SegmentFinisher &operator=(const SegmentFinisher &) = delete;

    // Never waits: the file joins the queue.
    void add(std::unique_ptr<MuxFile> file, SegmentDoneFn done);
    // Finishes what is queued, then ends the thread.
    void finish();

private:
    struct Job
    {
        std::unique_ptr<MuxFile> file;
        SegmentDoneFn done;
    };
    void run();
    static void finishOne(Job &job);

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<Job> m_jobs;
    bool m_bEnding = false;
    std::thread m_thread;
};

} // namespace capture
