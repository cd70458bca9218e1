#pragma once

#include <cstdint>

namespace tonvaro {

// Values of the engine's `recordingAutomation`: who records a parameter's
// movement into the automation now; while one does, no other starts.
inline constexpr int32_t kNotRecordingAutomation = 0;
inline constexpr int32_t kControlRecording = 1;  // a control of the front panel, while touched
inline constexpr int32_t kReplaceRecording = 2;  // MIDI control changes, writing over the steps

}  // namespace tonvaro
