#pragma once

#include <cstdint>

namespace tonvaro {

// Bits of the engine's `playMode`, the transport state. The front panel
// writes the paused and recording bits as plain fields; the render thread
// sets the playing bit when the timeline starts.
inline constexpr int32_t kPlaying = 1;    // the transport runs
inline constexpr int32_t kPaused = 2;     // paused; kPlaying stays set
inline constexpr int32_t kRecording = 4;  // recording; alone, recording is armed while stopped
// Live notes and control movements are recorded only in exactly this state.
inline constexpr int32_t kRecordingWhilePlaying = kPlaying | kRecording;
// The bits that say whether the sequencer advances.
inline constexpr int32_t kTransportBits = kPlaying | kPaused;

// The sequencer advances: playing and not paused.
constexpr bool isTransportRunning(int32_t playMode) { return (playMode & kTransportBits) == kPlaying; }

}  // namespace tonvaro
