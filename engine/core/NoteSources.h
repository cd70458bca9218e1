#pragma once

#include <cstdint>

namespace tonvaro {

// Where a note the engine plays comes from (the `source` of its note-on and
// note-off): notes from MIDI input are not echoed to the MIDI output and are
// ignored on a muted part.
inline constexpr int32_t kFromPanel = 0;  // the pads, the touch pad and the controls
inline constexpr int32_t kFromArpeggiator = 1;
inline constexpr int32_t kFromMidiInput = 2;

}  // namespace tonvaro
