#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/PartParameterNumbers.h"
#include "engine/core/PatternParameterAddresses.h"
#include "platform/unit/UnitParameter.h"

namespace tonvaro {

// The part parameters published for each of the 16 parts, and the pattern
// parameters published once, in publishing order.
inline constexpr std::array<int32_t, 12> kPublishedPartParameters = {
    kPartEdit1, kPartEdit2,     kPartPitch,    kPartLevel,    kPartPan,     kPartCutoff,
    kPartReso,  kPartFilterEnv, kPartModSpeed, kPartModDepth, kPartIfxEdit, kPartMute,
};
inline constexpr std::array<int32_t, 5> kPublishedPatternParameters = {
    kPatternGain, kPatternSwing, kMfxOn, kMfxX, kMfxY,
};
inline constexpr int kPublishedParameterCount =
    16 * int(kPublishedPartParameters.size()) + int(kPublishedPatternParameters.size());

// The host-visible parameters, ranges and kinds from the engine's tables:
// part 0's rows to part 15's, then the pattern rows.
std::vector<std::unique_ptr<unit::UnitParameter>> createPublishedParameters();

}  // namespace tonvaro
