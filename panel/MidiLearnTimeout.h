#pragma once

#include <cstdint>

namespace tonvaro {

// A pending MIDI learn gives up after 15 seconds without a controller.
inline constexpr int32_t kMidiLearnTimeoutFrames = 900;  // at 60 frames per second

// Counts one frame of the wait; true once the wait has run out. At the
// 120-frames-per-second tier (`frameCountShift` 1) the wait lasts twice the
// frames, so it keeps its time.
bool midiLearnTimedOut(int32_t& framesWaited, int32_t frameCountShift);

}  // namespace tonvaro
