#include <algorithm>

#include "engine/core/QBDSP.h"
#include "engine/render/StepCounting.h"

namespace tonvaro {

// The hand-over of a pattern loaded into the background bank: the loader
// sets goToPattern and, last, duduvaPatternReady (release); the render thread
// swaps the banks at the next bar line, or at once while stopped, and clears
// the flag (release) after the swap.

namespace {

constexpr int32_t kNoPattern = -1;
constexpr int32_t kOwnSlot = -1000;  // the plug-in's own pattern slot

bool isSongPosition(int32_t code) { return (code & 0x800) != 0 && code != kNoPattern && code != kOwnSlot; }

// The last bar (1-based, counted on from its starting bar) of the song
// position that sounds.
int64_t songPositionEndBar(const QBDSP& e) {
    const int64_t bars = stepcounting::barsOf(e);
    int64_t end = e.songPatternEndingBar;
    const int64_t start = e.songPatternStartingBar;
    if (end < start) end += ((start - end + bars - 1) / bars) * bars;
    return end;
}

}  // namespace

bool QBDSP::patternSwitchDue() const {
    const int32_t next = goToPattern;
    const bool requested = (next != kNoPattern && next != patternNumber) || (globals.SSongMode != 0 && patternIsEmpty);
    if (!requested || !duduvaPatternReady.load(std::memory_order_acquire)) return false;
    if (!transportRunning()) return true;
    if (master_step_counter + kCursorIncrementSteps < double(patternParams.stepsPerBar)) return false;
    if (isSongPosition(patternNumber)) return barsPlayed >= songPositionEndBar(*this);
    return int64_t(master_page_counter) >= int64_t(patternParams.patternLength) - 1;
}

void QBDSP::switchPattern() {
    if (!duduvaPatternReady.load(std::memory_order_acquire)) return;
    songPatternStartingBar = songPatternStartingBar_duduva;
    songPatternEndingBar = songPatternEndingBar_duduva;
    const int32_t code = duduvaPatternNumber;

    smartAllSoundsOff();
    muteCommand = 0;
    patternIsEmpty = false;
    if (code >= 0 || code == kOwnSlot) patternNumber = goToPattern = code;
    PS = 1 - PS;
    applyLoadedPatternSettings();  // the new pattern's name, settings and automation
    solo = 0;
    // Cleared after the swap: a loader that sees the flag clear also sees the
    // new sounding bank.
    duduvaPatternReady.store(false, std::memory_order_release);

    // The new pattern starts from its first bar (the song position's in song mode).
    const uint64_t first =
        globals.SSongMode != 0 ? stepcounting::pageWithin(songPatternStartingBar - 1, stepcounting::barsOf(*this)) : 0;
    for (int p = 0; p < kParts; ++p) {
        one_part_param& part = partRecord(p);
        part.cursor = 0;
        part.cursor_page = first;
        part.condition = 0;
    }
    timelineBeatCursorLocal = double(patternParams.beatsPerBar) * double(first);
    master_page_counter = first;
    master_step_counter = 0;
    patternParams.pass = 0;
    if (transportRunning()) loadMetronomeBeat(0);
    denyTempoChange = false;
    beatPhaseBegin = 0;
    beatCounter = 0;
    barsPlayed = int32_t(first);
    patternRepeats = 0;
    midiBonds = 0;  // controller bonds belong to the pattern that stopped
    patternChanged = patternChanged + 1;
}

}  // namespace tonvaro
