#include "platform/time/HostTime.h"

#include <ctime>

namespace tonvaro::hosttime {

uint64_t now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000000000ULL + uint64_t(ts.tv_nsec);
}

double absoluteTime() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return double(ts.tv_sec) - kAbsoluteTimeEpochOffset + double(ts.tv_nsec) * 1e-9;
}

}  // namespace tonvaro::hosttime
