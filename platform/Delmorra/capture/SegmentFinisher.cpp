/*
 * Queues ended files with their callbacks and finishes them on a worker thread that add() starts
 * when needed. The mutex guards the queue and the ending flag; run() lets go of it before
 * finishOne(), so add() can queue more during a long finish. finish() raises the flag and joins
 * the thread, and the destructor goes through it too.
 */
#include "SegmentFinisher.h"

#include "ThreadName.h"
#include "Utility/Log.h"

namespace capture {

SegmentFinisher::~SegmentFinisher()
{
    finish();
}

void SegmentFinisher::add(std::unique_ptr<MuxFile> file, SegmentDoneFn done)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back({std::move(file), std::move(done)});
        // Started on the first file: most recordings have no segments.
        if (!m_thread.joinable())
            m_thread = std::thread(&SegmentFinisher::run, this);
    }
    m_cv.notify_one();
}

void SegmentFinisher::finish()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bEnding = true;
    }
    m_cv.notify_one();
    if (m_thread.joinable())
        m_thread.join();
    // Files handed over after the thread ended (none in practice).
    for (Job &job : m_jobs)
        finishOne(job);
    m_jobs.clear();
}

void SegmentFinisher::run()
{
    nameThisThread("rec-segments");
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_cv.wait(lock, [this] { return m_bEnding || !m_jobs.empty(); });
            // Empty here means that the end was asked for; files still queued are finished first.
            if (m_jobs.empty())
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        finishOne(job);
    }
}

void SegmentFinisher::finishOne(Job &job)
{
    SegmentResult result;
    result.strPath = job.file->path();
    result.nError = job.file->finish() ? 0 : ErrWrite;
    result.nBytes = job.file->bytes();
    // Rounds to the nearest second: 2499999 us gives 2, 2500000 us gives 3.
    result.nDurationSec = (job.file->durationUs() + 500000) / 1000000;
    Log("Delmorra", 1, "segment %s finished: %lld bytes, %lld s", result.strPath.c_str(),
        (long long)result.nBytes, (long long)result.nDurationSec);
    // The report's values were read above, as the file is gone before the callback runs.
    job.file.reset();
    if (job.done)
        job.done(result);
}

} // namespace capture
