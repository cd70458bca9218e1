#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tonvaro::grooves {

// Ticks per quarter note of every groove file: a 16th step is 48 ticks, a
// resolution of 1/48 step (2.6 ms at 120 BPM). The reader takes each delta
// time as one byte, so no delta may exceed 127: the gap between two note-ons
// is at most 3 steps (144 ticks) with deviations within one step, and the
// note-off in between splits it into at most 24 + 120 ticks.
inline constexpr int kDivision = 192;
inline constexpr int kTicksPerStep = kDivision / 4;
inline constexpr int kNoteOffTicks = kTicksPerStep / 2;

// One note per 16th step: its timing deviation in steps (-1..1, the first
// note not early) and its velocity factor (0..1].
struct GrooveStep {
    double deviation = 0;
    double velocity = 1;
};

// A Standard MIDI File (format 0, one track) in the strict layout of
// loadGroove: "MThd" with the division at byte 12, "MTrk" at
// byte 14, events from byte 22 with one-byte delta times, a track name, tempo
// and time-signature meta events, then one note-on (0x90, note 42) per step,
// its note-off (0x80) and the end of the track. Deviations are rounded to
// whole ticks, velocities to 1..127. Throws std::invalid_argument when the
// steps cannot be written in that layout (count outside 1..64, a first note
// that is early, notes out of order, a delta above 127).
std::vector<uint8_t> grooveMidiFile(const std::string& name, const std::vector<GrooveStep>& steps);

}  // namespace tonvaro::grooves
