#pragma once

#include <cstdint>

namespace tonvaro::unit {

// Status codes of the unit surface; 0 is success. The values are the ones
// hosts know for these conditions.
inline constexpr int32_t kNoError = 0;
inline constexpr int32_t kErrorInvalidProperty = -10879;
inline constexpr int32_t kErrorTooManyFramesToProcess = -10874;
inline constexpr int32_t kErrorFormatNotSupported = -10868;
inline constexpr int32_t kErrorUninitialized = -10867;
inline constexpr int32_t kErrorInvalidElement = -10877;
inline constexpr int32_t kErrorInvalidParameter = -50;

}  // namespace tonvaro::unit
