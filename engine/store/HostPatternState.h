#pragma once

#include <mutex>
#include <string_view>

namespace tonvaro {

// The dictionary the plug-in's host saves under "AuState" with its project:
// the pattern that was playing, the plug-in's own slot and the samples both
// name, so that the project sounds the same on a device whose user patterns
// and sample pool differ.
namespace hoststate {
inline constexpr std::string_view kPatternNumber = "patternNumber";  // integer: the current pattern code
inline constexpr std::string_view kPatternName = "patternName";      // string; absent without a name
inline constexpr std::string_view kPatternArray = "patternArray";    // [current pattern, au_preset]
inline constexpr std::string_view kSamples = "samples";              // sample dictionaries; absent when none
}  // namespace hoststate

// One lock per direction; each is taken before the save lock and the sample
// pool's catalogue locks, never after them.
extern std::mutex getFullCurrentPatternStateAULock;
extern std::mutex putFullCurrentPatternStateAULock;

}  // namespace tonvaro
