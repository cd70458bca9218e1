/*
 * Builds the step editor's texts. stepEditLabels walks the selected steps and has fillFromStep
 * merge each on-step into nine labels, where an empty label means that nothing has been merged
 * yet. Only after the walk do the remaining empty labels become dashes, since dashes set earlier
 * would count as a value and clash with the first real one. The other functions format single
 * values and titles.
 */
#include "panel/StepTexts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/one_note.h"
#include "engine/core/one_part_param.h"
#include "panel/NameTables.h"
#include "panel/ScreenText.h"

namespace tonvaro {
namespace {

// Floor division, so negative notes never index outside the name table.
int32_t octaveOf(int32_t note) { return (note >= 0 ? note / 12 : (note - 11) / 12) - 1; }

void fillFromStep(StepLabels& labels, const one_note& step, double noteLength) {
    if (step.slice != 0) {
        // A slice step uses only the first two voice labels. The other two get a space rather than
        // nothing, because an empty label would end up as "---" and would not clash with a note
        // from another selected step.
        mergeEditLabel(labels.text[0], noteText(step.midinote[0]));
        mergeEditLabel(labels.text[1], screenText("SL # %.2d", step.slice));
        mergeEditLabel(labels.text[2], " ");
        mergeEditLabel(labels.text[3], " ");
    } else {
        for (int v = 0; v < 4; ++v)
            mergeEditLabel(labels.text[size_t(v)], step.midinote[v] < 0 ? "---" : noteText(step.midinote[v]));
    }
    mergeEditLabel(labels.text[4], screenText("%.2f", step.len * noteLength));
    mergeEditLabel(labels.text[5], screenText("%d", step.vel));
    mergeEditLabel(labels.text[6], timeShiftText(step.shift));
    // A code without a text merges nothing, so it neither fills the label nor makes it mixed.
    if (const auto condition = conditionText(step.cond))
        mergeEditLabel(labels.text[8], *condition);
    if (step.stroke != 0) {
        mergeEditLabel(labels.text[7], screenText("%d", step.stroke));
        // Tests the merged label, not this step's stroke: strokes 3 and 3 keep picture 3, while 3
        // and 5 drop it. A mixed label stays mixed for the remaining steps, so a later stroke
        // cannot bring the picture back.
        if (labels.text[7] == kMixedValues)
            labels.strokeFrame.reset();
        else
            labels.strokeFrame = step.stroke;
    } else {
        mergeEditLabel(labels.text[7], "---");
        labels.strokeFrame.reset();
    }
}

}  // namespace

std::string noteText(int32_t note) {
    // The second modulo lifts negative remainders, so note -1 takes index 11, in octave -2.
    const int32_t index = ((note % 12) + 12) % 12;
    return noteNames()[size_t(index)] + std::to_string(octaveOf(note));
}

std::optional<std::string> conditionText(int32_t cond) {
    if (cond == 0) return "---";
    if (cond >= 1 && cond <= 255) return screenText("%d%%", 100 - cond);
    static const char* const named[] = {"Prev", "!Prev", "NPar", "!NPar", "1st", "!1st", "Fill", "!Fill"};
    // From 256 up the high byte picks the kind: 768 is group 3, "NPar". For ratios the low byte
    // holds both numbers: 2369 is 9 × 256 + 4 × 16 + 1 and reads "1:4", and 2625 reads "!1:4".
    const int32_t group = cond >> 8;
    if (group >= 1 && group <= 8) return named[group - 1];
    const std::string ratio = screenText("%d:%d", cond & 15, (cond >> 4) & 15);
    if (group == 9) return ratio;
    if (group == 10) return "!" + ratio;
    return std::nullopt;
}

std::string timeShiftText(double shift) {
    const double scaled = std::round(shift * 100);
    // NaN and infinities read as 0, and the clamp keeps the value within what a 32-bit long can
    // hold before the cast.
    const long r = std::isfinite(scaled) ? long(std::clamp(scaled, -1e9, 1e9)) : 0;
    return (r > 0 ? "+" : "") + std::to_string(r);
}

void mergeEditLabel(std::string& label, const std::string& text) {
    if (label.empty())
        label = text;
    else if (label != text)
        label = kMixedValues;
}

StepLabels stepEditLabels(const one_part_param& part, int32_t first, int32_t extra) {
    StepLabels labels;
    // Both ends are included, so `extra` 0 means one step. From 126 with `extra` 3 the walk visits
    // 126, 127, 0 and 1.
    for (int32_t i = first; i <= first + extra; ++i) {
        const one_note& step = part.notes[size_t(i & 127)];
        if (step.on) fillFromStep(labels, step, part.noteLength);
    }
    for (std::string& text : labels.text)
        if (text.empty()) text = "---";
    labels.label7Visible = labels.text[7] == "---" || labels.text[7] == kMixedValues;
    return labels;
}

std::optional<std::string> editCursorTitle(int32_t editCursor, bool sliceStep) {
    // Cursor k stands for label k - 1, so the slice titles must match the labels fillFromStep
    // gives a slice step.
    switch (editCursor) {
    case 1: return "Edit Step: Voice 1";
    case 2: return sliceStep ? "Edit Step: Slice number" : "Edit Step: Voice 2";
    case 3: return sliceStep ? "Edit Step: ---" : "Edit Step: Voice 3";
    case 4: return sliceStep ? "Edit Step: ---" : "Edit Step: Voice 4";
    case 5: return "Edit Step: Length";
    case 6: return "Edit Step: Velocity";
    case 7: return "Edit Step: Time Shift";
    case 8: return "Edit Step: Stroke";
    case 9: return "Edit Step: Condition";
    default: return std::nullopt;
    }
}

std::string stepPositionTitle(int32_t editStep, int32_t editStepMulti) {
    if (editStepMulti != 0) return "Multiple steps";
    // Step 72 is bar 4, step 8 counted from 0, and reads "Step: 5 - 9".
    return screenText("Step: %d - %d", (editStep >> 4) + 1, (editStep & 15) + 1);
}

std::string strokeFrameName(int32_t stroke) { return screenText("stroke%d.png", stroke); }

}  // namespace tonvaro
