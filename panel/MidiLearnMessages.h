#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tonvaro {

class QBDSP;

// The screen messages of MIDI learn.
namespace midilearn {
inline constexpr const char* kSaved = "Midi Learn saved";
inline constexpr const char* kCancelled = "Midi Learn cancelled.";
}  // namespace midilearn

// "Midi Learn CC: 74", with " [ofs]" for an offset controller (kind 1) or
// " [2's]" for a two's-complement one (kind 2).
std::string learnedControllerText(int32_t controller, int32_t kind);

// What arming a control with `code` shows: the first controller (1..127)
// mapped to the code, or "Midi Learn CC: N/A" when none is (controller 0
// does not count: it is never learned).
std::string mappedControllerText(const QBDSP& engine, int32_t code);

// What a frame shows while a learn is pending: the controller caught so
// far, or none before one arrives.
std::optional<std::string> caughtControllerText(const QBDSP& engine);

}  // namespace tonvaro
