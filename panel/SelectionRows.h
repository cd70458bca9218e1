#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tonvaro {

// The selection modes of the screen: what its lists show.
enum SelectionMode : int32_t {
    kMainDisplay = 0,
    kPartWaveMode = 1,
    kPartPresetMode = 2,
    kFilterMode = 3,
    kModulatorMode = 4,
    kInsertEffectMode = 5,
    kMenuMode = 6,
    kPatternMode = 7,
};

// The top line of a browsing mode for part `curPart` (0..15); none for the
// main display, the menus (titled by the menu) and numbers outside 0..7.
std::optional<std::string> selectionModeTitle(int32_t mode, int32_t curPart, bool songMode);

// Where a pattern code sits in the pattern selector, for a user bank split
// of `split` (0..4; 2^split user folders): the host slot (-1000) is folder
// row 0; user patterns take the user folders; factory bank b follows them.
struct PatternPlace {
    int32_t folderRow = 0;
    int32_t itemRow = 0;
    bool operator==(const PatternPlace&) const = default;
};
// Without the host slot row (the standalone app) every row moves up by one.
PatternPlace patternPlace(int32_t patternCode, int32_t split, bool hostSlot = true);

// The number of user pattern folders for a split and the patterns in each.
int32_t userFolderCount(int32_t split);
int32_t patternsPerUserFolder(int32_t split);

// The split as stored, held to the folder scheme's 0..8 (256 patterns in at
// most 256 folders); a stored value outside it counts as 0.
int32_t userBankSplit(int32_t stored);

}  // namespace tonvaro
