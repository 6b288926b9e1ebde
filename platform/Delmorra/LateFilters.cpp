/*
 * Loads libavfilter at run time and fills a table of its functions by name. LateFilters::get does
 * this once for the process and hands the table out only if every name was found.
 */
#include "LateFilters.h"

#include "EngineLog.h"

#include <dlfcn.h>
#include <mutex>

namespace delmorra {

namespace {

// Fn is deduced from the table's field, so the bare pointer from dlsym gets the signature the
// headers declare.
template <typename Fn>
bool resolve(void *pLibrary, const char *pszName, Fn &fn)
{
    fn = reinterpret_cast<Fn>(dlsym(pLibrary, pszName));
    if (!fn)
        engineLog("filters: %s is missing from the library", pszName);
    return fn != nullptr;
}

bool load(LateFilters &filters)
{
    // The major version of the headers is part of the name, so the library loaded matches the
    // signatures compiled in.
    const char *pszName = "libavfilter.so." AV_STRINGIFY(LIBAVFILTER_VERSION_MAJOR);
    void *pLibrary = dlopen(pszName, RTLD_NOW | RTLD_GLOBAL);
    if (!pLibrary) {
        engineLog("filters: %s not loaded (%s)", pszName, dlerror());
        return false;
    }
    LateFilters &f = filters;
    // The chain stops at the first missing name, so only that one is logged.
    return resolve(pLibrary, "avfilter_graph_alloc", f.graph_alloc)
        && resolve(pLibrary, "avfilter_graph_free", f.graph_free)
        && resolve(pLibrary, "avfilter_inout_alloc", f.inout_alloc)
        && resolve(pLibrary, "avfilter_inout_free", f.inout_free)
        && resolve(pLibrary, "avfilter_get_by_name", f.get_by_name)
        && resolve(pLibrary, "avfilter_graph_create_filter", f.graph_create_filter)
        && resolve(pLibrary, "avfilter_graph_parse_ptr", f.graph_parse_ptr)
        && resolve(pLibrary, "avfilter_graph_config", f.graph_config)
        && resolve(pLibrary, "avfilter_link", f.link)
        && resolve(pLibrary, "av_buffersrc_add_frame", f.buffersrc_add_frame)
        && resolve(pLibrary, "av_buffersink_get_frame", f.buffersink_get_frame);
}

} // namespace

const LateFilters *LateFilters::get()
{
    static LateFilters s_filters;
    static bool s_bLoaded = false;
    static std::once_flag s_once;
    // Callers arriving meanwhile wait for the load to end. A failed load also counts as done and
    // is not repeated.
    std::call_once(s_once, [] { s_bLoaded = load(s_filters); });
    return s_bLoaded ? &s_filters : nullptr;
}

} // namespace delmorra
