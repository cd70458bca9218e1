/*
 * Follows the drag of one mixer strip and works out where the strips stand meanwhile. moveTo
 * stores the target position, slotOf derives a strip's slot from the start and that target alone,
 * and order collects the resulting positions, so no shifts add up between moves.
 */
#include "panel/MixerStripDrag.h"

#include <algorithm>
#include <cmath>

namespace tonvaro {

// The masks keep the part in 0..15 and the swap at 0 or 8, so XOR with the swap stays in 0..15 and
// undoes itself.
MixerStripDrag::MixerStripDrag(int32_t part, int32_t swap) : part_(part & 15), swap_(swap & 8), target_(part & 15) {}

bool MixerStripDrag::moveTo(double x, double slotWidth) {
    // Written as a negation so that a NaN width is refused too. A NaN `x` would pass through the
    // clamp, and its conversion to an integer is undefined.
    if (!(slotWidth > 0) || !std::isfinite(x)) return false;
    const double slot = std::clamp(std::trunc(x / slotWidth), 0.0, double(kParts - 1));
    const int32_t target = swap_ ^ int32_t(slot);
    if (target == target_) return false;
    target_ = target;
    return true;
}

int32_t MixerStripDrag::slotOf(int32_t part) const {
    const int32_t from = swap_ ^ part_, to = swap_ ^ target_;
    const int32_t slot = swap_ ^ (part & 15);
    if (part == part_) return to;
    // With swap 0, dragging part 5 to slot 2 moves slots 2, 3 and 4 up to 3, 4 and 5; dragging
    // part 2 to slot 5 moves slots 3, 4 and 5 down to 2, 3 and 4. Each slot stays taken exactly
    // once.
    if (to <= slot && slot < from) return slot + 1;
    if (from < slot && slot <= to) return slot - 1;
    return slot;
}

std::optional<std::array<int32_t, MixerStripDrag::kParts>> MixerStripDrag::order() const {
    if (target_ == part_) return std::nullopt;
    std::array<int32_t, kParts> order{};
    for (int32_t i = 0; i < kParts; ++i) order[size_t(i)] = positionOf(i);
    return order;
}

}  // namespace tonvaro
