#pragma once

#include <cstdint>
#include <functional>

namespace tonvaro {

struct one_parameter;
struct one_note;

// What one turn of the data knob (or one press of UP or DOWN) does to the
// values and positions the screen edits. Toolkit-free and engine-free
// except for the records it is given.

// A parameter value `detents` steps (fine steps when `fine`) away, held to
// the row's range; an integer row keeps the whole part, a float landing
// within 0.000001 of 0 becomes 0.
float steppedParameterValue(const one_parameter& row, float current, int detents, bool fine);

// A list row `detents` away: wrapping past either end, or held at the ends
// when `limit` is set. -1 for an empty list.
int steppedListRow(int row, int detents, int count, bool limit);

// The step `detents` away (modulo 128) that lies inside the pattern: its
// place in the bar below `stepsPerBar` and its bar below `bars`. The start
// step when no step qualifies.
int steppedEditStep(int step, int detents, int stepsPerBar, int bars);

// The pattern code `detents` slots (ten per detent when `fine`) from
// `goToPattern` through the banks: the host slot (-1000), the user bank,
// then the factory banks 1..4, and round again. Banks without patterns are
// passed over. `patternCount` gives a bank's size. Without `withHostSlot`
// (the app, which has none) the round goes from the last factory bank
// straight to the user bank.
int32_t steppedPatternCode(int32_t goToPattern, int detents, bool bigSteps,
                           const std::function<int32_t(int32_t bank)>& patternCount, bool withHostSlot = true);

// The field edits of the step editor on one step (fields 1..9). A note
// slot of a sliced step edits the slice instead (field 2) or nothing
// (fields 3 and 4). `start` carries the stroke or condition every step of a
// multi-step selection takes its new value from. False when the field ends
// the whole edit.
struct StepFieldEdit {
    int field = 0;
    int detents = 0;
    bool fine = false;
    int32_t defaultVelocity = 100;
    int32_t start = 0;
};
bool editStepField(one_note& step, const StepFieldEdit& edit);

}  // namespace tonvaro
