/*
 * Works out a CPU count from the affinity mask and lowers it to the CPU quota of the process's
 * control group. usableCpus asks the given Sources for both; groupQuota finds the group in
 * /proc/self/cgroup and reads the limits from it up to its hierarchy's root, for cgroup v2 and v1
 * alike. Text that cannot be read or parsed counts as no quota, so the affinity figure then
 * stands. No state is kept between calls.
 */
#include "CpuBudget.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sched.h>
#include <sstream>
#include <thread>
#include <vector>

namespace capture {

namespace {

// Bounds on what is read from the kernel's files: nothing there is that long
// or that deep, and a strange file must not cost a recording its start.
const size_t kMaxFileBytes = 64 * 1024;
const size_t kMaxDepth = 64;

// A whole decimal number and nothing else around it but blanks; -1 for none.
long long parseCount(const std::string &strText)
{
    const size_t nFirst = strText.find_first_not_of(" \t\r\n");
    if (nFirst == std::string::npos)
        return -1;
    const char *p = strText.c_str() + nFirst;
    char *pEnd = nullptr;
    // strtoll sets errno on overflow but does not clear it on success.
    errno = 0;
    const long long n = std::strtoll(p, &pEnd, 10);
    // The word "max" has no digits, so it gives -1, the same as the -1 that v1 writes for no
    // limit.
    if (pEnd == p || errno == ERANGE)
        return -1;
    // The rest, NULs included, must be blank.
    if (strText.find_first_not_of(" \t\r\n", nFirst + size_t(pEnd - p)) != std::string::npos)
        return -1;
    return n;
}

double ratio(long long nQuota, long long nPeriod)
{
    if (nQuota <= 0 || nPeriod <= 0)
        return 0;
    return double(nQuota) / double(nPeriod);
}

// "/a/b/c" -> {"/a/b/c", "/a/b", "/a", ""}; empty for a path that is not
// absolute, climbs ("..") or is absurdly deep.
std::vector<std::string> groupAndParents(const std::string &strGroup)
{
    std::vector<std::string> vecPaths;
    std::string strPath = strGroup;
    if (strPath.empty() || strPath[0] != '/' || strPath.find("..") != std::string::npos
        || strPath.find('\0') != std::string::npos)
        return vecPaths;
    // The root group "/" becomes "", which names the mount directory itself once it is joined to
    // the mount path.
    while (!strPath.empty() && strPath.back() == '/')
        strPath.pop_back();
    for (;;) {
        vecPaths.push_back(strPath);
        if (strPath.empty() || vecPaths.size() > kMaxDepth)
            break;
        // What is left still begins with '/', so rfind finds one and each round shortens the path
        // until it is empty.
        strPath.erase(strPath.rfind('/'));
    }
    if (vecPaths.size() > kMaxDepth)
        vecPaths.clear();
    return vecPaths;
}

int affinityCpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // Fails, for one, when the kernel's mask is larger than cpu_set_t; the 0 sends usableCpus to
    // the hardware count.
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 0;
    return CPU_COUNT(&set);
}

std::string readStart(const std::string &strPath)
{
    std::ifstream file(strPath, std::ios::binary);
    if (!file)
        return std::string();
    // Kernel files commonly report a size of 0, so a fixed amount is asked for and gcount tells
    // how much came.
    std::string strText(kMaxFileBytes, '\0');
    file.read(&strText[0], std::streamsize(strText.size()));
    strText.resize(size_t(file.gcount()));
    return strText;
}

} // namespace

double CpuBudget::quotaV2(const std::string &strCpuMax)
{
    std::istringstream in(strCpuMax);
    std::string strQuota, strPeriod, strMore;
    if (!(in >> strQuota >> strPeriod) || (in >> strMore))
        return 0;
    return ratio(parseCount(strQuota), parseCount(strPeriod));
}

double CpuBudget::quotaV1(const std::string &strQuota, const std::string &strPeriod)
{
    return ratio(parseCount(strQuota), parseCount(strPeriod));
}

double CpuBudget::groupQuota(const Sources &sources)
{
    double fQuota = 0;
    // A parent's limit binds its children too, so the smallest one counts: 2.0 in the group and
    // 1.5 in its parent give 1.5. A 0 means no limit and is passed over.
    auto take = [&fQuota](double f) {
        if (f > 0 && (fQuota <= 0 || f < fQuota))
            fQuota = f;
    };
    // One line per hierarchy: "0::/path" (v2), "4:cpu,cpuacct:/path" (v1).
    std::istringstream lines(sources.readFile("/proc/self/cgroup"));
    std::string strLine;
    while (std::getline(lines, strLine)) {
        const size_t nColon1 = strLine.find(':');
        const size_t nColon2 = nColon1 == std::string::npos ? nColon1 : strLine.find(':', nColon1 + 1);
        if (nColon2 == std::string::npos)
            continue;
        const std::string strControllers = strLine.substr(nColon1 + 1, nColon2 - nColon1 - 1);
        // Only the first two colons divide the line; a further one belongs to the path.
        const std::vector<std::string> vecGroups = groupAndParents(strLine.substr(nColon2 + 1));
        if (strControllers.empty()) {
            for (const std::string &strGroup : vecGroups)
                take(quotaV2(sources.readFile("/sys/fs/cgroup" + strGroup + "/cpu.max")));
            continue;
        }
        std::istringstream names(strControllers);
        std::string strName;
        bool bCpu = false;
        while (std::getline(names, strName, ','))
            bCpu = bCpu || strName == "cpu";
        if (!bCpu)
            continue;
        // The v1 cpu controller is mounted under its joined name or alone.
        for (const std::string &strMount : {strControllers, std::string("cpu")}) {
            for (const std::string &strGroup : vecGroups) {
                // For "cpu,cpuacct" and group "/a" this tries /sys/fs/cgroup/cpu,cpuacct/a, then
                // /sys/fs/cgroup/cpu/a. A directory that is not there reads as empty text and adds
                // no limit.
                const std::string strDir = "/sys/fs/cgroup/" + strMount + strGroup;
                take(quotaV1(sources.readFile(strDir + "/cpu.cfs_quota_us"),
                    sources.readFile(strDir + "/cpu.cfs_period_us")));
            }
        }
    }
    return fQuota;
}

int CpuBudget::usableCpus(const Sources &sources)
{
    int nCpus = sources.affinity ? sources.affinity() : 0;
    // hardware_concurrency may return 0 when it does not know.
    if (nCpus <= 0)
        nCpus = int(std::max(1u, std::thread::hardware_concurrency()));
    if (sources.readFile) {
        const double fQuota = groupQuota(sources);
        // The cast cuts off the fraction, so adding 0.5 rounds: 2.4 gives 2, 1.5 gives 2, and 0.3
        // is raised to 1. The cap at 4096 comes before the cast, as a double too large for int has
        // no defined result.
        if (fQuota > 0)
            nCpus = std::min(nCpus, int(std::max(1.0, std::min(4096.0, fQuota + 0.5))));
    }
    return std::max(1, nCpus);
}

CpuBudget::Sources CpuBudget::system()
{
    return Sources{affinityCpus, readStart};
}

int CpuBudget::usableCpus()
{
    return usableCpus(system());
}

} // namespace capture
