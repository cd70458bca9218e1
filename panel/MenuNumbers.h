#pragma once

#include <cstdint>

#include "engine/core/QBParam.h"

namespace tonvaro {

// The numbers ("P") of menu items share the parameter address space: 1..63 is
// a part parameter of whichever part is current, 0x400 + n a pattern
// parameter, 0x800 + n a global setting, and bit 15 marks an action code that
// names no parameter.
inline constexpr int32_t kActionBit = 0x8000;

// Action codes of the menus (the song codes and "Delete All User Patterns"
// are the app's alone; "Output To", "Midi Learn...", "Reset Midi Learn" and
// "Save Bus Assignment" the plug-in's).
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
    kDeleteAllUserPatterns = 0x810A,
    kMidiLearn = 0x8114,
    kResetMidiLearn = 0x8115,
    kNewSong = 0x8403,
    kCloneSong = 0x8404,
    kDeleteSong = 0x8405,
    kClearSongAutomation = 0x8406,
    kOutputTo = 0x8444,         // names its own value list: the current part's bus
    kPartLabelEntry = 0x9000,   // text entry of the current part's label
    kPatternNameEntry = 0x9001, // rename of the current pattern
    kSaveBusAssignment = 0xAA00,
};

// Song menu codes with a value in their row: the name's text entry, the
// global-tempo switch and the song's tempo.
inline constexpr int32_t kSongNameEntry = 0x8400, kSongGlobalTempo = 0x8401, kSongTempo = 0x8402;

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
