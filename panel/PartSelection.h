#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tonvaro {

class PadPress;
class QBDSP;

// Makes `part` current and refreshes everything that shows it; ignored while
// automation records. The pads' panel draws the changes.
void selectPart(PadPress& pads, int32_t part);

// A knob caption colour, 0..1 per channel.
struct KnobTint {
    float r, g, b;
    bool operator==(const KnobTint&) const = default;
};
inline constexpr KnobTint kKnobWhite{253 / 255.0f, 253 / 255.0f, 253 / 255.0f};
inline constexpr KnobTint kKnobOrange{255 / 255.0f, 199 / 255.0f, 114 / 255.0f};
inline constexpr KnobTint kKnobSlicePink{255 / 255.0f, 140 / 255.0f, 170 / 255.0f};

// The captions and colours of the pitch, edit 1 and edit 2 knobs.
struct EditKnobLabels {
    std::array<std::string, 3> names;
    std::array<KnobTint, 3> tints;
    bool operator==(const EditKnobLabels&) const = default;
};

// The oscillator knobs' captions for the current part's sound kind, or the
// slice knobs while the slice editor is open; none when a factory sound's
// edit-knob setting leaves the captions as they are.
std::optional<EditKnobLabels> editKnobLabels(const QBDSP& engine, bool sliceEditorOpen);

// "Edit Slice # 01:" for slice 0.
std::string sliceTitle(int slice);

}  // namespace tonvaro
