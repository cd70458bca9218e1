#include "panel/PatternNames.h"

#include <cstdio>

#include "engine/core/QBDSP.h"
#include "engine/store/PatternCodes.h"
#include "engine/store/SongList.h"
#include "engine/store/UndoMan.h"

namespace tonvaro {

namespace {

using namespace patterncodes;

char bankLetter(int32_t code) {
    const int32_t bank = code >> 12;
    return bank == 0 ? 'U' : char('A' + bank - 1);
}

std::string formatted(const char* format, auto... values) {
    char text[64];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

std::string patternCodeName(int32_t code, const std::string& name, const char* format) {
    return formatted(format, bankLetter(code), int(code & kPositionMask)) + name;
}

std::string songValue(int32_t song, const char* key) {
    const std::optional<plist::Dictionary> dictionary = Songs().song(song);
    if (!dictionary) return {};
    const auto found = dictionary->find(key);
    if (found == dictionary->end() || !found->second.string()) return {};
    return *found->second.string();
}

bool songChanged(int32_t song) {
    const std::optional<plist::Dictionary> dictionary = Songs().song(song);
    return dictionary && dictionary->contains("CHG");
}

}  // namespace

std::string makeNameOfPattern(int32_t code) {
    if (code < 0) return {};
    if (!isSongPosition(code)) return patternCodeName(code, QBDSP::getPresetName(code), "%c%02d: ");
    const int32_t position = positionOf(code) + 1;
    const int32_t real = QBDSP::realPatternNumber(code);
    if (real == kNothing) return formatted("%d. empty", int(position));
    return formatted("%d. ", int(position)) + patternCodeName(real, QBDSP::getPresetName(real), "%c%02d ");
}

std::string songNameOfPattern(int32_t code) {
    return isSongPosition(code) ? songValue(songOf(code), "NAME") : std::string();
}

std::string currentPatternLabel(const QBDSP& engine) {
    const int32_t code = engine.patternNumber;
    if (isSongPosition(code)) return makeNameOfPattern(code) + (songChanged(engine.currentSong) ? "*" : "");
    const bool fresh = !engine.undoMan || engine.undoMan->isFresh();
    return patternCodeName(code, engine.patternName, "%c%02d: ") + (fresh ? "" : "*");
}

}  // namespace tonvaro
