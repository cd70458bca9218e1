#include <algorithm>

#include "engine/core/QBDSP.h"
#include "engine/store/PatternCodes.h"

namespace tonvaro {

// Chains and songs ask for their next pattern on the last beat of the
// pattern (or song position), so that it is loaded by the bar line where the
// boundary rule switches it in.

namespace {

using namespace patterncodes;

constexpr int32_t kChainStops = -2;
constexpr int32_t kChainToNext = -3;

// Without a front panel, and while exporting, the render thread loads the
// pattern itself (file reads accepted there); otherwise the panel opens it.
TONVARO_RT void requestPattern(QBDSP& e, int32_t code) {
    if (exportingAudio != 0 || e.getMainlayer() == nullptr) {
        TONVARO_RT_TRUSTED(e.loadDuduvaPattern(code));  // sets goToPattern
    } else {
        e.postToPanel({PanelRequestKind::OpenPattern2, code});
    }
}

// On the last beat of each bar: once the song position's bars are played,
// the next position (a stop after the last; with a loop set on the panel,
// the same position again).
void advanceSong(QBDSP& e) {
    const int32_t beatsPerBar = std::max(e.patternParams.beatsPerBar, 1);
    if (e.beatCounter % beatsPerBar != beatsPerBar - 1) return;
    e.barsPlayed += 1;
    const int32_t current = e.patternNumber;
    if (e.barsPlayed >= e.songPositionEndBar() && e.goToPattern == current) {
        int32_t next = current < 0 ? kStopAtEnd : songPositionAfter(current, e.currentSongPositions);
        if (positionOf(next) == 0) next = kStopAtEnd;
        if (e.getMainlayer() != nullptr && e.LoopStart != 0) next = kRestart;
        requestPattern(e, next);
    }
    e.beatCounter -= beatsPerBar;
}

// On the last beat of the pattern: after "Chain repeat" passes, the pattern
// "Chain to" names, a stop or the next pattern. The pattern lock holds the
// chain while a panel is connected.
void advanceChain(QBDSP& e) {
    const pattern_parameters& pp = e.patternParams;
    const int32_t patternBeats = std::max(pp.beatsPerBar, 1) * std::max(pp.patternLength, 1);
    if (e.beatCounter % patternBeats != patternBeats - 1) return;
    e.patternRepeats += 1;
    if (e.patternRepeats >= pp.chainRepeat) {
        int32_t code = pp.chainTo;
        if (code == kChainStops) code = kStopAtEnd;
        if (code == kChainToNext) code = kNextPattern;
        const bool locked = e.globals.SPatLock != 0 && e.getMainlayer() != nullptr;
        if (!locked) requestPattern(e, code);
    }
    e.beatCounter -= patternBeats;
}

}  // namespace

void QBDSP::advanceChainAndSong() {
    const int32_t current = patternNumber;
    const bool songs = globals.SSongMode != 0;
    if ((current < 0 && songs) || isSongPosition(current)) {
        advanceSong(*this);
    } else if (globals.SChainMode != 0 && patternParams.chainTo != kNone && goToPattern != patternParams.chainTo) {
        advanceChain(*this);
    }
}

}  // namespace tonvaro
