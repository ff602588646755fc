#pragma once

#include <fstream>
#include <string>

namespace hexquill::bench {

// A figure of /proc/self/status, in KiB: "VmRSS:" what the process holds
// now, "VmHWM:" the most it has held.
inline long StatusKiB(const std::string& name) {
    std::ifstream status("/proc/self/status");
    std::string field;
    long kib = 0;
    while (status >> field) {
        if (field == name) {
            status >> kib;
            break;
        }
    }
    return kib;
}

}  // namespace hexquill::bench
