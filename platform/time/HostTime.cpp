#include "platform/time/HostTime.h"

#include <ctime>

namespace tonvaro::hosttime {

// clock_gettime reads both clocks from the kernel's shared clock page, with
// no system call and no lock.

uint64_t now() {
    timespec ts{};
    TONVARO_RT_TRUSTED(clock_gettime(CLOCK_MONOTONIC, &ts));
    return uint64_t(ts.tv_sec) * 1000000000ULL + uint64_t(ts.tv_nsec);
}

double absoluteTime() {
    timespec ts{};
    TONVARO_RT_TRUSTED(clock_gettime(CLOCK_REALTIME, &ts));
    return double(ts.tv_sec) - kAbsoluteTimeEpochOffset + double(ts.tv_nsec) * 1e-9;
}

}  // namespace tonvaro::hosttime
