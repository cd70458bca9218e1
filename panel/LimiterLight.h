#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

namespace tonvaro {

// One frame of the mixer's limiter light. The render thread sets the
// limiter's countdown after every block in which it reduced the gain; each
// frame takes one from it. Gives true while the light is lit, false on the
// frame it goes back to its idle glow, nothing when it stays as it was.
std::optional<bool> stepLimiterLight(std::atomic<int32_t>& countdown);

}  // namespace tonvaro
