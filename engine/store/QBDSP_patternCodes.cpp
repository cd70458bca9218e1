// Neighbouring pattern codes, as the pattern browser steps through them:
// the user bank, the four factory banks and round again, the plug-in's own
// slot before user pattern 0, and the positions of a song.
#include <algorithm>

#include "engine/core/QBDSP.h"
#include "engine/store/PatternCodes.h"
#include "engine/store/SongList.h"
#include "engine/store/TAVPresetManager.h"

namespace tonvaro {

namespace {

using namespace patterncodes;

constexpr int32_t kLastFactoryBank = TAVPresetManager::kFactoryBanks;

int32_t bankOf(int32_t code) { return code / TAVPresetManager::kBankStride; }
int32_t indexOf(int32_t code) { return code & kPositionMask; }
int32_t bankCode(int32_t bank, int32_t index) { return bank * TAVPresetManager::kBankStride + index; }

int32_t bankSize(int32_t bank) {
    if (bank == 0) return TAVPresetManager::kUserPatterns;
    return QBPatterns ? QBPatterns->patternCount(bank) : 0;
}

// Song positions, and negative codes (which carry bit 11 too).
bool stepsAsSongPosition(int32_t code) { return code < 0 || (code & kSongPositionBit) != 0; }

}  // namespace

int32_t QBDSP::nextPattern(int32_t code) {
    if (code == kOwnSlot) return 0;
    if (stepsAsSongPosition(code)) {
        const std::optional<int> positions = code < 0 ? std::nullopt : Songs().positionCount(songOf(code));
        return positions ? songPositionAfter(code, *positions) : kFirstSongPosition;
    }
    const int32_t bank = bankOf(code);
    if (indexOf(code) + 1 < bankSize(bank)) return code + 1;
    return bank < kLastFactoryBank ? bankCode(bank + 1, 0) : 0;
}

int32_t QBDSP::prevPattern(int32_t code) {
    if (code == kOwnSlot) return kOwnSlot;
    if (stepsAsSongPosition(code)) {
        const std::optional<int> positions = code < 0 ? std::nullopt : Songs().positionCount(songOf(code));
        if (!positions) return kFirstSongPosition;
        if (positionOf(code) > 0) return code - 1;
        return songPositionCode(songOf(code), std::max(*positions - 1, 0));
    }
    const int32_t bank = bankOf(code);
    if (indexOf(code) > 0) return code - 1;
    if (bank == 0) return kOwnSlot;
    return bankCode(bank - 1, std::max(bankSize(bank - 1) - 1, 0));
}

int32_t QBDSP::realPatternNumber(int32_t code) {
    if (!isSongPosition(code)) return code;
    const std::optional<plist::Dictionary> song = Songs().song(songOf(code));
    const plist::Dictionary* entry = song ? songs::position(*song, positionOf(code)) : nullptr;
    return entry ? songs::readPosition(*entry).pattern : kNothing;
}

}  // namespace tonvaro
