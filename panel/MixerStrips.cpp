/*
 * Computes strip positions and bus button faces from the arguments alone.
 */
#include "panel/MixerStrips.h"

namespace tonvaro {

double mixerStripX(int32_t part, bool swappedOrder) {
    // Flipping bit 3 swaps the halves: part 9 moves to slot 1, x 38.
    return kMixerStripPitch * double((swappedOrder ? 8 : 0) ^ (part & 15));
}

BusButtonFace busButtonFace(int32_t bus) {
    if (bus == 0) return {"MASTER", 8, false};
    return {std::to_string(bus + 1), 13, true};
}

}  // namespace tonvaro
