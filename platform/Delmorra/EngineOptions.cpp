/*
 * Keeps one set of options behind a mutex and hands out copies.
 */
#include "EngineOptions.h"

#include <mutex>

namespace delmorra {

namespace {

std::mutex g_mutex;
EngineOptions g_options;

} // namespace

EngineOptions engineOptions()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_options;
}

void updateEngineOptions(const std::function<void(EngineOptions &)> &change)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Runs under the lock, so change must not call these functions again.
    change(g_options);
}

void resetEngineOptions()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_options = EngineOptions();
}

} // namespace delmorra
