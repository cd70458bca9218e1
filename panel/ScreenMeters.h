#pragma once

#include <cstdint>
#include <string>

namespace tonvaro {

class QBDSP;

// The numbers behind the screen's per-frame display: the pattern progress
// line, the tempo line, the part meters and the live cursors. Values come
// straight from the engine and from stored patterns, so every division is
// guarded: a zero or negative divisor gives 0, never a fault.

// 0..1: how far the playing pattern, or the playing song position's bars,
// has got; 0 while stopped.
double patternProgress(const QBDSP& engine);

// "120.0 BPM", with " [Lock]" while the tempo lock is on.
std::string bpmText(double tempo, bool tempoLock);

// Whether the pattern name is hidden in this frame: it blinks (16 frames on,
// 16 off) while a chosen pattern waits for its switch.
bool patternLabelHidden(int32_t frame, int32_t patternNumber, int32_t goToPattern);

// The part shown in meter column i: the halves swap with the mixer order.
int32_t meterColumnPart(int32_t column, bool swappedMixerOrder);

// The display curve of a peak (d^0.4) and of an average from the sum of the
// last 16384 squared samples.
double meterLevel(double peak);
double meterAverage(double squareSum);

// A column's peak hold: a full-scale level holds its height for 40 frames
// at 60 frames per second (a panel running faster passes more).
struct PeakHold {
    int32_t height = 0;
    int32_t framesLeft = 0;
    // Advances one frame with the displayed level; true while the mark shows.
    bool advance(double level, int32_t holdFrames = 40);
};

// The play cursor of the sample view in view points; negative or beyond the
// width when it is not to be shown.
double samplePlayCursorX(double playPosition, double leftEdge, double zoom, double width);

// The step editor's play cursor relative to the bar being edited.
double stepPlayCursorX(double cursor, uint64_t cursorPage, int32_t editStep, int64_t stepsPerBar, double width);

}  // namespace tonvaro
