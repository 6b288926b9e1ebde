#pragma once

#include <functional>
#include <string>

namespace capture {

// How many CPUs this process may really keep busy: the CPUs of its affinity
// mask (taskset, a pinned service), capped by the CPU quota of its control
// group (a container's or a systemd unit's CPUQuota). The machine's CPU count
// overstates both, and threads sized from it only queue up on the CPUs there
// are.
class CpuBudget
{
public:
    // Where the figures come from; a test fills them with made-up ones.
    struct Sources
    {
        // CPUs in the affinity mask; 0 or less when unknown.
        std::function<int()> affinity;
        // The start of a file (/proc/self/cgroup, cgroup files under
        // /sys/fs/cgroup); empty when it cannot be read.
        std::function<std::string(const std::string &strPath)> readFile;
    };

    // The running system's sources.
    static Sources system();
    // At least 1. A fractional quota rounds to the nearest CPU (1.5 to 2),
    // never below 1.
    static int usableCpus(const Sources &sources);
    // The system's figure now (a few small reads of kernel files).
    static int usableCpus();

    // A quota in CPUs from the cgroup v2 file cpu.max ("max 100000",
    // "150000 100000"), or from the v1 files cpu.cfs_quota_us and
    // cpu.cfs_period_us; 0 when there is none or the text makes no sense.
    static double quotaV2(const std::string &strCpuMax);
    static double quotaV1(const std::string &strQuota, const std::string &strPeriod);

private:
    // The smallest quota on the way from the process's group up to the
    // root of the hierarchy; 0 for none.
    static double groupQuota(const Sources &sources);
};

} // namespace capture
