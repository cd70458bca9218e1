/*
 * Keeps the scale in a relaxed atomic: threads can read it without a lock, but it orders no other
 * memory.
 */
#include "plugin/ui/DeviceScale.h"

#include <atomic>

namespace tonvaro {
namespace {
std::atomic<float> gDeviceScaleFactor{1.0f};
}

float deviceScaleFactor() { return gDeviceScaleFactor.load(std::memory_order_relaxed); }

void setDeviceScaleFactor(float factor) {
    gDeviceScaleFactor.store(factor > 0.0f ? factor : 1.0f, std::memory_order_relaxed);
}

}  // namespace tonvaro
