/*
 * Turns knob detents into new parameter values, list rows, step positions, pattern codes and step
 * fields. Apart from editStepField(), which changes the step it is given, the functions only
 * compute a result that the caller has to store. Each handles its own limits, by clamping,
 * wrapping or skipping places that do not qualify.
 */
#include "panel/KnobSteps.h"

#include <algorithm>
#include <cmath>

#include "engine/core/QBParameters.h"
#include "engine/core/one_note.h"
#include "panel/StepCodes.h"
#include "panel/StepEdits.h"

namespace tonvaro {
namespace {

constexpr int kStepCount = 128;
constexpr int kUserBank = 0, kLastFactoryBank = 4, kNoBank = -1;
constexpr int32_t kHostSlot = -1000;

int nextBank(int bank) { return bank >= kLastFactoryBank ? kNoBank : bank + 1; }
int previousBank(int bank) { return bank == kNoBank ? kLastFactoryBank : bank - 1; }

}  // namespace

float steppedParameterValue(const one_parameter& row, float current, int detents, bool fine) {
    const float step = fine ? row.fineStep : row.step;
    float value = std::clamp(current + step * float(detents), row.min, row.max);
    // A NaN slips through the clamp because its comparisons are all false, so it is caught here
    // and replaced by the row's default.
    if (!std::isfinite(value)) value = row.def;
    if (row.kind == kInteger) return std::trunc(value);
    return std::fabs(value) < 0.000001f ? 0.0f : value;
}

int steppedListRow(int row, int detents, int count, bool limit) {
    if (count <= 0) return -1;
    const int next = row + detents;
    if (limit) return std::clamp(next, 0, count - 1);
    // Passing an end lands on the opposite end and drops the excess: row 8 of 10 turned by 5 gives
    // 0, not 3.
    if (next < 0) return count - 1;
    if (next >= count) return 0;
    return next;
}

int steppedEditStep(int step, int detents, int stepsPerBar, int bars) {
    int next = step;
    for (int tries = 0; tries < kStepCount; ++tries) {
        // The second modulo keeps the result positive: step 0 turned by -1 gives -1, then 127.
        next = ((next + detents) % kStepCount + kStepCount) % kStepCount;
        // A bar takes 16 places even when it is shorter: with 12 steps per bar, turning by 1 from
        // step 11 passes over 12 to 15 and stops at 16 if there is a second bar.
        if (next % 16 < stepsPerBar && next / 16 < bars) return next;
    }
    return step;
}

int32_t steppedPatternCode(int32_t goToPattern, int detents, bool bigSteps,
                           const std::function<int32_t(int32_t bank)>& patternCount, bool withHostSlot) {
    // Without a host slot its place in the round counts as an empty bank.
    auto count = [&](int bank) { return bank == kNoBank ? (withHostSlot ? 1 : 0) : std::max(0, patternCount(bank)); };
    // The bank sits above the low 12 bits, so 8197 is bank 2, slot 5. The host slot is tested
    // first because -1000 would otherwise be clamped into the user bank.
    int bank = goToPattern == kHostSlot ? kNoBank : std::clamp(goToPattern >> 12, kUserBank, kLastFactoryBank);
    int slot = goToPattern == kHostSlot ? 0 : goToPattern & 0xFFF;
    slot += detents * (bigSteps ? 10 : 1);
    // At most one full round through the six banks.
    for (int round = 0; round < 6; ++round) {
        if (slot < 0) {
            bank = bank == kUserBank ? kNoBank : previousBank(bank);
            // An empty bank gives -1 here, which sends the next round one bank further back.
            slot = count(bank) - 1;
        } else if (slot >= count(bank)) {
            bank = nextBank(bank);
            slot = 0;
        }
        if (slot >= 0 && slot < count(bank)) break;
    }
    if (bank == kNoBank) return kHostSlot;
    return std::clamp(slot, 0, std::max(0, count(bank) - 1)) + bank * 4096;
}

bool editStepField(one_note& step, const StepFieldEdit& edit) {
    const int d = edit.detents;
    if (edit.field >= 1 && edit.field <= 4) {
        if (step.slice != 0 && edit.field != 1) {
            if (edit.field != 2) return false;
            BusyStep busy(step);
            step.slice = std::clamp(step.slice + d, 1, 16);
            return true;
        }
        BusyStep busy(step);
        int8_t& slot = step.midinote[edit.field - 1];
        // An empty slot holds -1, so one detent up gives note 0 and an octave turn gives 11.
        const int next = std::min(int(slot) + d * (edit.fine ? 12 : 1), 127);
        slot = int8_t(next < 0 ? -1 : next);
        // Removing the last note switches the step off. A step that is on gets a length and
        // velocity here if it had none.
        step.on = std::any_of(std::begin(step.midinote), std::end(step.midinote), [](int8_t n) { return n >= 0; });
        if (step.on) {
            if (step.len == 0) step.len = 1;
            if (step.vel == 0) step.vel = edit.defaultVelocity;
        }
        return true;
    }
    // True lets the edit go on to the other selected steps.
    if (!step.on) return true;
    switch (edit.field) {
    case 5: step.len = std::max(step.len + d * (edit.fine ? 0.01 : 0.2), 0.05); break;
    case 6: step.vel = std::clamp(step.vel + d * (edit.fine ? 1 : 10), 1, 127); break;
    case 7: step.shift = std::clamp(step.shift + d * (edit.fine ? 0.01 : 0.1), -1.0, 1.0); break;
    case 8: {
        BusyStep busy(step);
        step.stroke = steppedStroke(edit.start, d);
        break;
    }
    case 9: {
        BusyStep busy(step);
        step.cond = steppedCondition(edit.start, d, edit.fine);
        break;
    }
    default: break;
    }
    return true;
}

}  // namespace tonvaro
