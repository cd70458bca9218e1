/*
 * Computes what the screen draws each frame from engine state and plain numbers: progress, tempo
 * text, blinking, meter heights and cursor positions. The functions keep nothing between calls;
 * only PeakHold carries state, and it has to be advanced once per frame because its hold time is
 * counted in frames.
 */
#include "panel/ScreenMeters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/PlayMode.h"
#include "engine/core/QBDSP.h"
#include "engine/store/PatternCodes.h"

namespace tonvaro {
namespace {

double ratio(double numerator, double denominator) {
    // Written as a negated comparison so that a NaN denominator also gives 0.
    if (!(denominator > 0) || !std::isfinite(numerator)) return 0;
    return numerator / denominator;
}

}  // namespace

double patternProgress(const QBDSP& engine) {
    if ((engine.playMode & kPlaying) == 0 || !(engine.timelineBeatCursor >= 0)) return 0;
    const int32_t number = engine.patternNumber;
    const bool songEntry = (engine.globals.SSongMode != 0 && number < 0) || patterncodes::isSongPosition(number);
    const pattern_parameters& pattern = engine.patternParams;
    double p;
    if (songEntry) {
        const double bars = double(engine.songPatternEndingBar) - double(engine.songPatternStartingBar) + 1;
        // Song bars count from 1. For bars 5 to 8 with 4 beats per bar, beat 18 is 4.5 bars in;
        // less the 4 bars before the entry that is 0.5 of 4 bars, or 0.125.
        p = ratio(ratio(engine.timelineBeatCursorLocal, pattern.beatsPerBar) - (engine.songPatternStartingBar - 1),
                  bars);
    } else {
        // Whole bars plus the part of the current one: page 1 and step 8 of 16 make 1.5 bars,
        // which is 0.375 of a pattern of 4.
        const double bars = double(engine.master_page_counter) +
                            ratio(engine.master_step_counter, double(pattern.stepsPerBar));
        p = ratio(bars, pattern.patternLength);
    }
    return std::clamp(p, 0.0, 1.0);
}

std::string bpmText(double tempo, bool tempoLock) {
    char text[48];
    std::snprintf(text, sizeof text, "%.1f BPM%s", tempo, tempoLock ? " [Lock]" : "");
    return text;
}

bool patternLabelHidden(int32_t frame, int32_t patternNumber, int32_t goToPattern) {
    // Restart and stop-at-end are commands and not a waiting pattern, so they do not make the name
    // blink.
    const bool pending = patternNumber != goToPattern && goToPattern != patterncodes::kRestart &&
                         goToPattern != patterncodes::kStopAtEnd;
    return pending && (frame & 16) != 0;
}

// Flipping bit 3 swaps the halves: column 3 shows part 11 and column 11 shows part 3.
int32_t meterColumnPart(int32_t column, bool swapped) { return swapped ? column ^ 8 : column; }

double meterLevel(double peak) { return peak > 0 && std::isfinite(peak) ? std::pow(peak, 0.4) : 0; }

double meterAverage(double squareSum) {
    if (!(squareSum > 0) || !std::isfinite(squareSum)) return 0;
    // The factor 1.414 brings a sine's average up to its peak: a full-scale sine sums to 8192, its
    // root mean square is 0.707, and the result is about 1.
    const double rms = std::sqrt(squareSum / 16384) * 1.414;
    return rms < 0.000001 ? 0 : std::pow(rms, 0.4);
}

bool PeakHold::advance(double level, int32_t holdFrames) {
    // The cap keeps a huge level within the integer range; level 1 gives a height of 54.
    const int32_t full = int32_t(std::min(level, 100.0) * 54);
    // While a mark is held only an equal or higher level renews it. The height falls back to 0
    // when the hold ends, so a smaller overload can set it again.
    if (level >= 1 && height <= full) {
        height = full;
        framesLeft = holdFrames;
    }
    if (framesLeft != 0 && --framesLeft == 0) height = 0;
    return framesLeft != 0;
}

double samplePlayCursorX(double position, double leftEdge, double zoom, double width) {
    if (position < 0) return -1;
    return (position - leftEdge) * zoom * width;
}

double stepPlayCursorX(double cursor, uint64_t cursorPage, int32_t editStep, int64_t stepsPerBar, double width) {
    if (stepsPerBar <= 0) return -1;
    const double s = double(stepsPerBar);
    // The page wraps at 64 bars and 16 edit steps make a bar: page 66 and edit step 35 both mean
    // bar 2, so the offset is 0. A cursor in an earlier bar comes out negative.
    const double bars = double(int64_t(cursorPage % 64)) - double(editStep >> 4);
    return (cursor + bars * s) * width / s;
}

}  // namespace tonvaro
