#include "panel/LimiterLight.h"

namespace tonvaro {

std::optional<bool> stepLimiterLight(std::atomic<int32_t>& countdown) {
    int32_t left = countdown.load(std::memory_order_relaxed);
    if (left <= 0) return std::nullopt;
    // The render thread may set it again meanwhile: that newer count stays.
    if (countdown.compare_exchange_strong(left, left - 1, std::memory_order_relaxed) && left == 1) return false;
    return true;
}

}  // namespace tonvaro
