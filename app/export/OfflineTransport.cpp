/*
 * Drives the engine from the calling thread. begin() takes the engine over, notes what to restore,
 * opens the song's first position in song mode and resets the counters; render() makes the blocks;
 * end() stops, restores and releases. active_ records that the engine is held, so a second end()
 * does nothing and the destructor can finish an export that was left early. Queued engine changes
 * are carried out here by dequeueMessages(), since no other thread renders meanwhile.
 */
#include "app/export/OfflineTransport.h"

#include <algorithm>
#include <cmath>

#include "app/export/ExportControl.h"
#include "engine/render/ExportHandOver.h"
#include "engine/store/PatternCodes.h"
#include "engine/store/SongList.h"

namespace tonvaro {

namespace {

// Gives 1 when the song, its LIST or the list's entries are missing, so songProgress() does not
// divide by zero.
size_t songLength(int32_t song) {
    const std::optional<plist::Dictionary> entry = Songs().song(song);
    if (!entry) return 1;
    const auto list = entry->find("LIST");
    const plist::Array* positions = list != entry->end() ? list->second.array() : nullptr;
    return positions && !positions->empty() ? positions->size() : 1;
}

}  // namespace

OfflineTransport::OfflineTransport(AppEngine& engine, ExportControl& control, uint32_t blockFrames)
    : engine_(engine), control_(control), blockFrames_(std::clamp<uint32_t>(blockFrames, 1, kMaxFramesPerSpan)) {}

OfflineTransport::~OfflineTransport() {
    if (active_) end(true);
}

void OfflineTransport::takeOver() {
    // The panel's stop has to come before the takeover: afterwards nothing else renders, and a
    // stop that waits for a render cycle could not finish.
    if (playing() && control_.stopTransport) control_.stopTransport();
    exporthandover::takeEngineForExport();
    active_ = true;
    // Nothing renders but this thread now: queued changes are carried out here.
    engine_.playMode = 0;
    engine_.dequeueMessages();
}

void OfflineTransport::openPattern(int32_t code) {
    if (control_.openPattern) {
        control_.openPattern(code);
    } else {
        engine_.loadDuduvaPattern(code);
    }
    switchInLoadedPattern();
}

void OfflineTransport::switchInLoadedPattern() {
    engine_.switchPattern();
    engine_.applyLoadedPatternSettings();
    engine_.dequeueMessages();
}

void OfflineTransport::begin() {
    // Read before takeOver(), since stopping the transport could change it.
    audioWasPlaying_ = engine_.audioPlaying;
    takeOver();
    songMode_ = engine_.globals.SSongMode != 0;
    returnPattern_ = engine_.patternNumber;
    if (songMode_) {
        // In song mode the song's first position replaces the current pattern as the one end()
        // goes back to.
        returnPattern_ = patterncodes::songPositionCode(engine_.currentSong, 0);
        openPattern(returnPattern_);
        songPositions_ = songLength(engine_.currentSong);
    }
    engine_.allSoundsOff();
    engine_.dequeueMessages();
    startFromTheTop();
}

void OfflineTransport::startFromTheTop() {
    startBar_ = songMode_ ? int32_t(engine_.songPatternStartingBar) - 1 : 0;
    engine_.patternParams.metronomePrecount = 0;
    for (int p = 0; p < kParts; ++p) {
        one_part_param& part = engine_.partRecord(p);
        part.cursor = 0;
        // startBar_ is -1 when the position starts at bar 0; without the clamp the unsigned cast
        // would wrap to a huge page.
        part.cursor_page = uint64_t(std::max(startBar_, 0));
        part.condition = 0;
    }
    engine_.beatCounter = 0;
    engine_.patternRepeats = 0;
    engine_.barsPlayed = startBar_;
    engine_.master_page_counter = uint64_t(std::max(startBar_, 0));
    engine_.master_step_counter = 0;
    engine_.patternParams.pass = 0;
    engine_.safeSetTimeline(0);
    engine_.dequeueMessages();
}

void OfflineTransport::render(uint32_t frames, bool toOutput) {
    // A larger request is cut to the held block size, so callers must count the frames by that
    // size.
    engine_.renderAppBlock(std::min(frames, blockFrames_), std::nullopt, 0, toOutput);
}

void OfflineTransport::end(bool toOutput) {
    if (!active_) return;
    engine_.playMode = 0;
    engine_.beatCounter = 0;
    engine_.patternRepeats = 0;
    engine_.barsPlayed = 0;
    engine_.patternParams.metronomePrecount = 0;
    engine_.patternParams.metronomeOffset = -1;
    engine_.allSoundsOff();
    engine_.renderAppBlock(kEndBlockFrames, std::nullopt, 0, toOutput);
    // A pattern still current is left as it is, unsaved edits and all; one
    // that a chain or song moved away from is opened again.
    if (returnPattern_ >= 0 && (songMode_ || engine_.patternNumber != returnPattern_)) {
        // The hook does not wait for the load, so the pattern may arrive after the engine has been
        // released.
        if (control_.reopenPattern) {
            control_.reopenPattern(returnPattern_);
        } else {
            // No panel to reopen it: the export puts it back while it still
            // owns the engine.
            engine_.loadDuduvaPattern(returnPattern_);
            switchInLoadedPattern();
        }
    }
    engine_.audioPlaying = audioWasPlaying_;
    exporthandover::releaseEngineFromExport();
    active_ = false;
}

int64_t OfflineTransport::cycleFrames() const {
    const pattern_parameters& pp = engine_.patternParams;
    const double tempo = engine_.currentTempo > 0 ? double(engine_.currentTempo) : 120.0;
    // At 44100 Hz, 2 bars of 4 beats at 120 BPM give 44100 × 4 × 60 / 120 × 2 = 176400 frames.
    const double frames = double(engine_.kSAMPLERATE) * pp.beatsPerBar * 60.0 / tempo * pp.patternLength;
    return std::isfinite(frames) && frames > 0 ? int64_t(frames) : 0;
}

float OfflineTransport::songProgress() const {
    const int32_t start = engine_.songPatternStartingBar;
    int32_t span = engine_.songPatternEndingBar - start + 1;
    // At least 1, so the loop below ends. Bars 7 to 2 give a span of -4, and one pattern length of
    // 8 makes it 4.
    const int32_t length = std::max(engine_.patternParams.patternLength, 1);
    while (span < 1) span += length;
    // In bars 5 to 8, barsPlayed 6 gives (6 - 5 + 1) / 4 = 0.5; at position 1 of 4 the song's
    // share is (0.5 + 1) / 4 = 0.375.
    const double inPosition = std::min(1.0, double(engine_.barsPlayed - start + 1) / span);
    return float((inPosition + engine_.currentSongPattern) / double(songPositions_));
}

}  // namespace tonvaro
