#include "panel/PatternNames.h"

#include "engine/core/QBDSP.h"
#include "engine/store/PatternCodes.h"
#include "engine/store/PatternReference.h"
#include "engine/store/SongList.h"
#include "engine/store/TAVItem.h"
#include "engine/store/TAVPresetManager.h"
#include "engine/store/UndoMan.h"

namespace tonvaro {

namespace {

using namespace patterncodes;

// The screen's "A00" / "U07" naming, shared with the command line.
std::string bankAndIndex(int32_t code, const char* separator) { return PatternReference::codeName(code) + separator; }

std::string ownSlotName(QBDSP& e) {
    const TAVItem* item = TAVPresetManager::itemForKeyInLocalPreset(&e.au_preset, "XNAM");
    return item && item->type == TAVItem::kString && item->stringValue ? *item->stringValue : std::string();
}

std::string songPositionName(int32_t code) {
    const std::string number = std::to_string(positionOf(code) + 1) + ". ";
    const int32_t pattern = QBDSP::realPatternNumber(code);
    if (pattern == kNothing) return number + "empty";
    return number + bankAndIndex(pattern, " ") + QBDSP::getPresetName(pattern);
}

std::optional<plist::Dictionary> songOfCode(int32_t code) { return Songs().song(songOf(code)); }

std::optional<std::string> songName(const std::optional<plist::Dictionary>& song) {
    if (!song) return std::nullopt;
    auto it = song->find("NAME");
    const std::string* name = it == song->end() ? nullptr : it->second.string();
    return name ? *name : std::string();
}

bool edited(const QBDSP& e) { return e.undoMan && !e.undoMan->isFresh(); }

}  // namespace

std::optional<std::string> makeNameOfPattern(QBDSP& e, int32_t code) {
    if (code == kOwnSlot) return "AU: " + ownSlotName(e);
    if (code < 0) return std::nullopt;
    if (isSongPosition(code)) return songPositionName(code);
    return bankAndIndex(code, ": ") + QBDSP::getPresetName(code);
}

PatternLabels labelsOfPattern(QBDSP& e, int32_t code) {
    if (code < 0 && code != kOwnSlot) return {};
    PatternLabels labels;
    if (isSongPosition(code)) labels.song = songName(songOfCode(code));
    labels.pattern = makeNameOfPattern(e, code);
    return labels;
}

PatternLabels labelsOfSoundingPattern(QBDSP& e) {
    const int32_t code = e.patternNumber;
    if (e.goToPattern != code) return {};
    const std::string mark = edited(e) ? "*" : "";
    if (code == kOwnSlot) return {"AU: " + e.patternName + mark, std::nullopt};
    if (code < 0) return {};
    if (isSongPosition(code)) {
        const std::optional<plist::Dictionary> song = songOfCode(code);
        const bool changed = song && song->find("CHG") != song->end();
        return {songPositionName(code) + (changed ? "*" : ""), songName(song)};
    }
    return {bankAndIndex(code, ": ") + e.patternName + mark, std::nullopt};
}

std::string stringByRemovingNonAsciiCharacters(std::string_view text) {
    // One "?" per character: a UTF-8 sequence's continuation bytes add none.
    std::string copy;
    copy.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            copy += byte < 32 ? '?' : c;
        } else if ((byte & 0xC0) != 0x80) {
            copy += '?';
        }
    }
    return copy;
}

}  // namespace tonvaro
