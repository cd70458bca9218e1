#pragma once

#include <cstdint>

namespace tonvaro {

class QBDSP;

// The front panel's pending mute or solo request (the engine's muteCommand):
// bits 0..15 name parts, bits 16 and up the kind. The engine carries it out
// at the moment the Mute Sync setting chooses and clears it. Every change
// here is a compare-and-swap against what the render thread may have taken
// meanwhile, so a tap that races the engine is never lost or applied twice.
namespace mutecommand {

inline constexpr uint32_t kToggleMute = 0, kSoloAlone = 1, kToggleSolo = 2;
inline constexpr uint32_t kPartMask = 0xFFFF;

inline constexpr uint32_t make(uint32_t kind, uint32_t parts) { return kind << 16 | (parts & kPartMask); }
inline constexpr uint32_t kindOf(uint32_t command) { return command >> 16; }
inline constexpr uint32_t partsOf(uint32_t command) { return command & kPartMask; }

}  // namespace mutecommand

// Toggles `parts` in the pending mute toggles (a pending solo request is
// dropped for it).
void queueMuteToggle(QBDSP& engine, uint32_t parts);
// Toggles `part` in the pending solo toggles (other pending requests are
// dropped for it).
void queueSoloToggle(QBDSP& engine, int32_t part);
// Solos `part` alone, or ends the solo when it is the only soloed part.
void queueSoloAlone(QBDSP& engine, int32_t part);
// Every part in `parts` leaves the solo set.
void queueUnsolo(QBDSP& engine, uint32_t parts);

// The parts a pending request names (bits 0..15), 0 when none is pending.
uint32_t pendingMuteParts(const QBDSP& engine);

}  // namespace tonvaro
