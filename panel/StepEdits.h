#pragma once

#include <cstdint>
#include <span>

#include "engine/core/one_note.h"

namespace tonvaro {

class QBDSP;

// Step rewrites the screen makes while the render thread may be reading the
// same steps. The step is marked busy (the render thread skips busy steps)
// with a release store before the rewrite and unmarked after it, so the
// render thread never plays a half-written step.
class BusyStep {
public:
    explicit BusyStep(one_note& step);
    ~BusyStep();
    BusyStep(const BusyStep&) = delete;
    BusyStep& operator=(const BusyStep&) = delete;

private:
    one_note& step_;
};

// Copies a whole step record into `target` under the busy mark; the copy
// leaves `target` not busy.
void writeStep(one_note& target, const one_note& source);
// An empty step: four empty slots, every other field zero.
one_note clearedStep();

// Moves every note of the on-steps by `semitones`, wrapping within 0..127;
// empty slots and off-steps stay as they are.
void transposeSteps(std::span<one_note> steps, int semitones);

// Quantize choices in the order the alert offers them.
enum class QuantizeChoice { Start = 0, Length = 1, StartAndLength = 2 };
// Start: the time shift becomes 0; length: rounded to the nearest whole
// step (halves away from zero), at least 1.
void quantizeSteps(std::span<one_note> steps, QuantizeChoice choice);

// Rotates the first 16 × bars steps of a part by one step (+1 right, -1
// left). With fewer than 16 steps per bar only the first `lastStep` steps of
// each bar take part.
void shiftSteps(std::span<one_note> steps, int bars, int lastStep, int direction);

// Copies bar `source` over every other bar below `bars`.
void cloneBarSteps(std::span<one_note> steps, int bars, int source);

// The bar a new bar copies when a pattern grows: 1 and 2 copy bar 0, 3
// copies bar 1, 4..7 copy bar k - 4.
int growthSourceBar(int bar);
// Grows the sounding pattern from `oldBars` to `newBars`: when every step of
// the new bars is off in all 16 parts, each new bar takes its source bar's
// steps and automation (parts and pattern). True when bars were copied.
bool growPattern(QBDSP& engine, int oldBars, int newBars);

}  // namespace tonvaro
