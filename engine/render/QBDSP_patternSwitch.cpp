#include <algorithm>

#include "engine/core/PartParameterNumbers.h"
#include "engine/core/PlayMode.h"
#include "engine/core/QBDSP.h"
#include "engine/core/QBParameters.h"
#include "engine/render/QBATM.h"
#include "engine/render/StepCounting.h"
#include "engine/store/PatternCodes.h"

namespace tonvaro {

// The hand-over of a pattern loaded into the background bank: the loader
// sets goToPattern and, last, duduvaPatternReady (release); the render thread
// swaps the banks at the next bar line, or at once while stopped, and clears
// the flag (release) after the swap. What the switch needs of the song list
// the loader has staged in duduvaPatternSettings.song.

namespace {

using namespace patterncodes;

// The boundary rule's song positions: bit 11 set, which also holds for the
// other negative codes but -1 and the plug-in's own slot.
bool playsAsSongPosition(int32_t code) { return (code & kSongPositionBit) != 0 && code != kNone && code != kOwnSlot; }

bool songMode(const QBDSP& e) { return e.globals.SSongMode != 0; }

// The first bar of a (song position's) pattern, 0-based and not brought into
// the pattern: the bars played count on from it.
int32_t firstBar(const QBDSP& e) { return songMode(e) ? std::max(e.songPatternStartingBar - 1, 0) : 0; }

// In song mode, while recording, the song automation of the position that
// ends goes to the main thread to be saved, unless an earlier one still is.
void handOverSongAutomation(QBDSP& e) {
    bool saving = false;
    if (!songAutomationSaving.compare_exchange_strong(saving, true, std::memory_order_acq_rel)) return;
    copyAutomator(*e.AutomatorForSongSave, *e.AutomatorSM[e.PS & 1]);
    if (!e.postToPanel({PanelRequestKind::SaveSongAutomation}))
        songAutomationSaving.store(false, std::memory_order_release);
}

// Everything that follows the pattern restarts from its first bar.
void restartFromFirstBar(QBDSP& e, bool songRecordingContinues) {
    const int32_t first = firstBar(e);
    const uint64_t page = stepcounting::pageWithin(first, stepcounting::barsOf(e));
    for (int p = 0; p < kParts; ++p) {
        one_part_param& part = e.partRecord(p);
        part.cursor = 0;
        part.cursor_page = page;
        part.condition = 0;
    }
    e.timelineBeatCursorLocal = double(e.patternParams.beatsPerBar) * double(first);
    e.master_page_counter = page;
    e.master_step_counter = 0;
    e.patternParams.pass = 0;
    if (e.transportRunning()) e.loadMetronomeBeat(0);
    if (songMode(e)) {
        QBATM& song = *e.AutomatorSM[e.PS & 1];
        if (songRecordingContinues && (e.playMode & kRecordingWhilePlaying) == kRecordingWhilePlaying) song.fetchRecordingSessionFrom(*e.AutomatorForSongSave);
        song.playAutomationAtCursor(0);
    }
    e.beatPhaseBegin = 0;
    e.beatCounter = 0;
    e.barsPlayed = first;
    e.patternRepeats = 0;
}

// The song position's own values, as the loader read them from the list.
void takeOverSongPosition(QBDSP& e, int32_t code) {
    const LoadedPatternSettings::SongPosition& staged = e.duduvaPatternSettings.song;
    e.currentSong = songOf(code);
    e.currentSongPattern = positionOf(code);
    e.currentSongPositions = staged.positions;
    e.songMasterTempo = staged.tempo;
}

void takeOverPatternNumber(QBDSP& e, int32_t code, int32_t pattern) {
    e.patternNumber = e.goToPattern = code;
    e.currentRealPattern = pattern;
    if (isSongPosition(code)) {
        takeOverSongPosition(e, code);
    } else {
        e.songMasterTempo = 0;
    }
}

// The next song position plays the pattern that sounds: the bank keeps
// playing; only the mutes, the song tempo and the song automation follow.
void continueAtSongPosition(QBDSP& e, int32_t code) {
    takeOverPatternNumber(e, code, e.currentRealPattern);
    e.muteCommand = 0;
    e.duduvaPatternSettings.pending = false;
    for (int p = 0; p < kParts; ++p) {
        const int32_t muted = e.partRecord(p, 1).muted;
        e.setParameter(partParamAddress(p, kPartMute), float(muted), 0);
        if (muted != 0) e.allRecentSoundsOff(p);
    }
    copyAutomator(*e.AutomatorSM[e.PS & 1], *e.AutomatorSM[(e.PS & 1) ^ 1]);
    e.duduvaPatternReady.store(false, std::memory_order_release);
}

TONVARO_RT void swapInNewPattern(QBDSP& e, int32_t code, int32_t pattern) {
    e.smartAllSoundsOff();
    e.muteCommand = 0;
    e.patternName.clear();
    e.patternIsEmpty = pattern == kNothing;
    if (code >= 0 || code == kOwnSlot) takeOverPatternNumber(e, code, pattern);
    e.PS = 1 - e.PS;
    e.applyLoadedPatternSettings();  // the new pattern's name, settings, automation and tempo
    // A name this short stays inside the string: no allocation.
    if (e.patternIsEmpty) TONVARO_RT_TRUSTED(e.patternName = "empty");
    e.solo = 0;
    // Cleared after the swap: a loader that sees the flag clear also sees the
    // new sounding bank.
    e.duduvaPatternReady.store(false, std::memory_order_release);
}

}  // namespace

int64_t QBDSP::songPositionEndBar() const {
    const int64_t bars = stepcounting::barsOf(*this);
    int64_t end = songPatternEndingBar;
    const int64_t start = songPatternStartingBar;
    if (end < start) end += ((start - end + bars - 1) / bars) * bars;
    return end;
}

bool QBDSP::patternSwitchDue() const {
    const int32_t next = goToPattern;
    const bool requested = (next != kNone && next != patternNumber) || (songMode(*this) && patternIsEmpty);
    if (!requested || !duduvaPatternReady.load(std::memory_order_acquire)) return false;
    if (!transportRunning()) return true;
    if (master_step_counter + kCursorIncrementSteps < double(patternParams.stepsPerBar)) return false;
    if (playsAsSongPosition(patternNumber)) return barsPlayed >= songPositionEndBar();
    return int64_t(master_page_counter) >= int64_t(patternParams.patternLength) - 1;
}

void QBDSP::switchPattern() {
    // Announced before the flag is read (both sequentially consistent): a
    // loader that clears the flag and then finds no swap announced knows the
    // render thread will not read the background bank it rewrites.
    duduvaSwapping.store(true, std::memory_order_seq_cst);
    if (duduvaPatternReady.load(std::memory_order_seq_cst)) swapInLoadedPattern();
    duduvaSwapping.store(false, std::memory_order_release);
}

void QBDSP::swapInLoadedPattern() {
    const int32_t code = duduvaPatternNumber;
    if (songMode(*this) && (playMode & kRecordingWhilePlaying) == kRecordingWhilePlaying && code != kRestart) handOverSongAutomation(*this);
    songPatternStartingBar = songPatternStartingBar_duduva;
    songPatternEndingBar = songPatternEndingBar_duduva;

    if (code == kRestart) {
        goToPattern = int32_t(patternNumber);
        duduvaPatternReady.store(false, std::memory_order_release);
        restartFromFirstBar(*this, false);
        return;
    }
    if (code == kStopAtEnd) {
        goToPattern = int32_t(patternNumber);
        duduvaPatternReady.store(false, std::memory_order_release);
        playMode = 0;
        // Voices not yet started are dropped; sounding ones end naturally.
        for (int p = 0; p < kParts; ++p) allRecentSoundsOff(p);
        postToPanel({PanelRequestKind::StopAtPatternEnd, currentSong});
        return;
    }

    const int32_t pattern = isSongPosition(code) ? duduvaPatternSettings.song.pattern : code;
    const bool samePatternPlaysOn = songMode(*this) && isSongPosition(patternNumber) && isSongPosition(code) &&
                                    pattern == currentRealPattern;
    if (samePatternPlaysOn) {
        continueAtSongPosition(*this, code);
    } else {
        // A tempo led from outside outlasts the switch; the pattern's own
        // tempo is then only stored.
        denyTempoChange = outsideTempoLeads();
        swapInNewPattern(*this, code, pattern);
    }
    restartFromFirstBar(*this, true);
    denyTempoChange = false;
    midiBonds = 0;  // controller bonds belong to the pattern that stopped
    patternChanged = patternChanged + 1;
}

}  // namespace tonvaro
