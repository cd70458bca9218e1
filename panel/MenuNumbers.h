#pragma once

#include <cstdint>

#include "engine/core/QBParam.h"

namespace tonvaro {

// The numbers ("P") of menu items share the parameter address space: 1..63 is
// a part parameter of whichever part is current, 0x400 + n a pattern
// parameter, 0x800 + n a global setting, and bit 15 marks an action code that
// names no parameter.
inline constexpr int32_t kActionBit = 0x8000;

// Action codes of the plug-in's menus.
enum MenuAction : int32_t {
    kTransposePartUp = 0x8009,
    kTransposePartDown = 0x800A,
    kQuantizePart = 0x800B,
    kResetPartVelocities = 0x800C,
    kClearPartAutomation = 0x800D,
    kTransposePartBarUp = 0x8010,
    kTransposePartBarDown = 0x8011,
    kClearMfxAutomation = 0x8013,
    kShiftPartStepsRight = 0x8014,
    kShiftPartStepsLeft = 0x8015,
    kEmptyCurrentPattern = 0x8018,
    kClonePartBar = 0x8020,
    kClonePatternBar = 0x8021,
    kMidiLearn = 0x8114,
    kResetMidiLearn = 0x8115,
    kOutputTo = 0x8444,         // names its own value list: the current part's bus
    kPartLabelEntry = 0x9000,   // text entry of the current part's label
    kPatternNameEntry = 0x9001, // rename of the current pattern
    kSaveBusAssignment = 0xAA00,
};

constexpr bool isActionCode(int32_t number) { return (number & kActionBit) != 0; }

// A part parameter number: non-zero, with none of the pattern, global and
// action bits set.
constexpr bool isPartRelative(int32_t number) {
    return number != 0 && (number & int32_t(kPatternParamBase | kGlobalParamBase | kActionBit)) == 0;
}

// The address an item's number edits while `part` is current: a part
// parameter number is taken for that part (part 0..15); every other number,
// and any number while no part 0..15 is current, stays as it is.
constexpr QBParam menuItemAddress(int32_t number, int32_t part) {
    const bool forPart = isPartRelative(number) && part >= 0 && part <= 15;
    return forPart ? partParamAddress(part, number) : QBParam(number);
}

}  // namespace tonvaro
