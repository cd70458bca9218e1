/*
 * Works out the titles and list rows of the browsing modes. A pattern code holds a bank in bits 12
 * and up and an item below; the stored split decides how many user folder rows stand before the
 * factory banks.
 */
#include "panel/SelectionRows.h"

#include <algorithm>
#include <cstdio>

#include "engine/store/PatternCodes.h"

namespace tonvaro {

std::optional<std::string> selectionModeTitle(int32_t mode, int32_t curPart, bool songMode) {
    const char* pattern = nullptr;
    switch (mode) {
    case kPartWaveMode: pattern = "Part %d Wave"; break;
    case kPartPresetMode: pattern = "Part %d Preset"; break;
    case kFilterMode: pattern = "Part %d Filter"; break;
    case kModulatorMode: pattern = "Part %d Modulator"; break;
    case kInsertEffectMode: pattern = "Part %d Insert FX"; break;
    case kPatternMode: return songMode ? "Song View" : "Pattern Selector";
    default: return std::nullopt;
    }
    char text[32];
    std::snprintf(text, sizeof text, pattern, curPart + 1);
    return text;
}

int32_t userBankSplit(int32_t stored) { return stored >= 0 && stored <= 8 ? stored : 0; }

int32_t userFolderCount(int32_t split) {
    split = userBankSplit(split);
    return split > 0 ? 1 << split : 1;
}

// The product with the folder count stays 256: split 3 gives 8 folders of 32.
int32_t patternsPerUserFolder(int32_t split) { return 256 >> userBankSplit(split); }

static PatternPlace patternPlaceWithHostSlot(int32_t code, int32_t split) {
    split = userBankSplit(split);
    if (code == patterncodes::kOwnSlot) return {0, 0};
    const int32_t bank = code >> 12;
    if (code < 0 || bank == 0) {
        const int32_t perFolder = patternsPerUserFolder(split);
        const int32_t user = code < 0 ? 0 : code;
        // The folder size is a power of two, so the mask gives the remainder: split 2, code 130 is
        // row 1 + 130 / 64 = 3, item 2.
        if (split > 0) return {1 + user / perFolder, user & (perFolder - 1)};
        return {1, user & 0x7FF};
    }
    // With split 2 the user folders fill rows 1 to 4, so bank 1 lands on row 5.
    return {bank + userFolderCount(split), code & 0x7FF};
}

PatternPlace patternPlace(int32_t code, int32_t split, bool hostSlot) {
    PatternPlace place = patternPlaceWithHostSlot(code, split);
    if (!hostSlot) place.folderRow = std::max(0, place.folderRow - 1);
    return place;
}

}  // namespace tonvaro
