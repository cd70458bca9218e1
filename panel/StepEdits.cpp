/*
 * Edits runs of steps in place: transposing, quantizing, rotating, cloning bars and filling the
 * new bars of a grown pattern. The render thread may read the same records, so every change to a
 * live step happens under a BusyStep, either directly in the loop or through writeStep. Bars are
 * 16 records apart, however many steps of a bar are in use. Bar counts and source bars are checked
 * before the first write, so a refused call leaves the steps untouched.
 */
#include "panel/StepEdits.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "engine/core/QBDSP.h"
#include "engine/render/QBATM.h"

namespace tonvaro {
namespace {

constexpr int kStepsPerBar = 16;

// Counts whole bars only: 40 steps hold 2 bars, so a request for 3 gives 2. A negative request
// gives 0, which makes the callers do nothing.
int clampedBars(int bars, std::size_t stepCount) {
    return std::clamp(bars, 0, int(stepCount) / kStepsPerBar);
}

}  // namespace

// Keeps a reference, so the step must outlive this object; the mark lasts until the end of the
// enclosing scope.
BusyStep::BusyStep(one_note& step) : step_(step) { markStepBusy(step_, true); }

BusyStep::~BusyStep() { markStepBusy(step_, false); }

void writeStep(one_note& target, const one_note& source) {
    BusyStep busy(target);
    one_note copy = source;
    // The assignment below overwrites the busy field too. Without this line a source that is not
    // busy would lift the mark in the middle of the copy; the destructor lifts it afterwards.
    copy.busy = true;
    target = copy;
}

one_note clearedStep() { return one_note{}; }

void transposeSteps(std::span<one_note> steps, int semitones) {
    for (one_note& step : steps) {
        if (!step.on) continue;
        BusyStep busy(step);
        // The double modulo keeps the result in 0..127 for either sign: 120 + 12 gives 4, and 3 -
        // 12 gives 119. Negative values are empty slots and must stay negative.
        for (int8_t& note : step.midinote)
            if (note >= 0) note = int8_t(((note + semitones) % 128 + 128) % 128);
    }
}

void quantizeSteps(std::span<one_note> steps, QuantizeChoice choice) {
    for (one_note& step : steps) {
        if (!step.on) continue;
        BusyStep busy(step);
        if (choice != QuantizeChoice::Length) step.shift = 0;
        if (choice != QuantizeChoice::Start) {
            const double rounded = std::round(step.len);
            // A length of 0.4 rounds to 0 and becomes 1, as does a negative or NaN length.
            step.len = rounded > 0 ? rounded : 1;
        }
    }
}

void shiftSteps(std::span<one_note> steps, int bars, int lastStep, int direction) {
    bars = clampedBars(bars, steps.size());
    if (bars == 0 || direction == 0) return;
    const int n = bars * kStepsPerBar;
    const int last = std::clamp(lastStep, 1, kStepsPerBar);
    // The rotation works on a private copy, so each live step is busy only while its own result is
    // written back.
    std::vector<one_note> rotated(steps.begin(), steps.begin() + n);
    if (direction > 0)
        std::rotate(rotated.begin(), rotated.end() - 1, rotated.end());
    else
        std::rotate(rotated.begin(), rotated.begin() + 1, rotated.end());
    // The plain rotation crosses bars at record 16, but a short bar ends at `last`. With `last`
    // 12, a right turn leaves old step 11 on 12, so it moves on to the next bar's step 0, and from
    // the final bar to step 0 of the pattern. A left turn leaves the next bar's first step on 15,
    // so it moves back to 11. The vacated record is cleared, or the note would exist twice.
    if (last < kStepsPerBar) {
        for (int b = 0; b < bars; ++b) {
            const int base = b * kStepsPerBar;
            if (direction > 0) {
                const int next = b + 1 < bars ? base + kStepsPerBar : 0;
                rotated[size_t(next)] = rotated[size_t(base + last)];
                rotated[size_t(base + last)] = clearedStep();
            } else {
                rotated[size_t(base + last - 1)] = rotated[size_t(base + kStepsPerBar - 1)];
                rotated[size_t(base + kStepsPerBar - 1)] = clearedStep();
            }
        }
    }
    for (int i = 0; i < n; ++i) writeStep(steps[size_t(i)], rotated[size_t(i)]);
}

void cloneBarSteps(std::span<one_note> steps, int bars, int source) {
    bars = clampedBars(bars, steps.size());
    if (source < 0 || source >= bars) return;
    for (int b = 0; b < bars; ++b) {
        if (b == source) continue;
        for (int s = 0; s < kStepsPerBar; ++s)
            writeStep(steps[size_t(b * kStepsPerBar + s)], steps[size_t(source * kStepsPerBar + s)]);
    }
}

// For bars from 1 up the result is below `bar`, so filling bars in ascending order finds each
// source already filled.
int growthSourceBar(int bar) {
    if (bar <= 2) return 0;
    if (bar == 3) return 1;
    return bar - 4;
}

bool growPattern(QBDSP& engine, int oldBars, int newBars) {
    constexpr int kMaxBars = kStepsPerPart / kStepsPerBar;
    oldBars = std::clamp(oldBars, 1, kMaxBars);
    newBars = std::clamp(newBars, 1, kMaxBars);
    if (newBars <= oldBars) return false;
    // All parts are checked before anything is written: a single on-step in the new bars cancels
    // the growth for every part.
    for (int p = 0; p < kParts; ++p) {
        const one_part_param& part = engine.partRecord(p);
        for (int s = oldBars * kStepsPerBar; s < newBars * kStepsPerBar; ++s)
            if (part.notes[s].on) return false;
    }
    // Ascending order matters: growing from 1 bar to 4 copies 0 to 1 and to 2, then the freshly
    // written 1 to 3.
    for (int bar = oldBars; bar < newBars; ++bar) {
        const int source = growthSourceBar(bar);
        for (int p = 0; p < kParts; ++p) {
            one_part_param& part = engine.partRecord(p);
            for (int s = 0; s < kStepsPerBar; ++s)
                writeStep(part.notes[bar * kStepsPerBar + s], part.notes[source * kStepsPerBar + s]);
            if (part.automator) part.automator->copyBar(source, bar);
        }
        if (engine.Automator) engine.Automator->copyBar(source, bar);
    }
    return true;
}

}  // namespace tonvaro
