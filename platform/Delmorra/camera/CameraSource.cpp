/*
 * Picks a camera's source by comparing its path with the test pattern's, and gives the clock for
 * capture times.
 */
#include "CameraSource.h"

#include "PatternSource.h"
#include "TestPatternCamera.h"
#include "V4l2Source.h"

#include <time.h>

namespace delmorra {

std::unique_ptr<CameraSource> CameraSource::create(const std::string &path, const std::atomic<bool> &stop)
{
    if (path == TestPatternCamera::kPath)
        return std::make_unique<PatternSource>(stop);
    return std::make_unique<V4l2Source>(path, stop);
}

std::int64_t CameraSource::nowUs()
{
    // A tv_sec of 2 with a tv_nsec of 500000 gives 2000500.
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

} // namespace delmorra
