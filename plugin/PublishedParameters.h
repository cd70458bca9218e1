#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/unit/UnitParameter.h"

namespace tonvaro {

// The part parameters published for each of the 16 parts, and the pattern
// parameters published once, in publishing order.
inline constexpr std::array<int32_t, 12> kPublishedPartParameters = {2, 3, 4, 5, 6, 12, 13, 14, 17, 18, 21, 27};
inline constexpr std::array<int32_t, 5> kPublishedPatternParameters = {1024, 1039, 1027, 1028, 1029};
inline constexpr int kPublishedParameterCount =
    16 * int(kPublishedPartParameters.size()) + int(kPublishedPatternParameters.size());

// The host-visible parameters, ranges and kinds from the engine's tables:
// part 0's rows to part 15's, then the pattern rows.
std::vector<std::unique_ptr<unit::UnitParameter>> createPublishedParameters();

}  // namespace tonvaro
