#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace tonvaro {

// Reordering the mixer by dragging one strip along the row: while the finger
// moves, the strips between the dragged strip's slot and the slot under the
// finger step one slot aside; on release, the parts take the positions
// their strips were moved to.
//
// Positions and slots differ only under the swapped Channels Order, where
// `swap` is 8: part i stands in slot i ^ swap, and a slot s holds position
// s ^ swap.
class MixerStripDrag {
public:
    static constexpr int32_t kParts = 16;

    MixerStripDrag(int32_t part, int32_t swap);

    int32_t part() const { return part_; }
    // The position the dragged strip would take now.
    int32_t target() const { return target_; }

    // The finger at `x` along the row of slots `slotWidth` wide. True when the
    // target changed (the other strips then move).
    bool moveTo(double x, double slotWidth);

    // The slot a strip stands in at the current target (the dragged strip:
    // its target's slot).
    int32_t slotOf(int32_t part) const;
    // The position a part takes when the drag ends here.
    int32_t positionOf(int32_t part) const { return slotOf(part) ^ swap_; }

    // For each part, its new position; none when the drag ends where it began.
    std::optional<std::array<int32_t, kParts>> order() const;

private:
    int32_t part_;
    int32_t swap_;
    int32_t target_;
};

}  // namespace tonvaro
