#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tonvaro {

struct one_note;
struct one_part_param;

// The texts of the step editor: the nine value labels of the selected step
// or steps, their merge rule and the titles of the edit cursor.

// "C4" for note 60, "C-1" for note 0.
std::string noteText(int32_t note);

// A step's play condition: "---" for none, "75%" for 25, "Prev", "1st",
// "1:4", "!1:4" ...; none for codes without a text.
std::optional<std::string> conditionText(int32_t cond);

// "+25" for a shift of 0.25 steps, "-10" for -0.1, "0" for none.
std::string timeShiftText(double shift);

// The label that holds U+FF0A where a multi-step selection disagrees.
inline constexpr const char* kMixedValues = "\uFF0A";

// The merge rule of a multi-step selection: an empty label takes the text, a
// label holding another text becomes "＊", an equal text leaves it.
void mergeEditLabel(std::string& label, const std::string& text);

// The nine labels for the steps `first` .. `first` + `extra` of a part
// (indexes taken modulo 128), merged; every label no step fills reads "---".
// `strokeShown` tells whether the stroke picture stands in for label 7: it
// does when one stroke value is shown (label 7 is then hidden).
struct StepLabels {
    std::array<std::string, 9> text;
    std::optional<int32_t> strokeFrame;  // the stroke picture's value, when shown
    bool label7Visible = true;
};
StepLabels stepEditLabels(const one_part_param& part, int32_t first, int32_t extra);

// The title of the edit cursor 1..9 for the step at the selection start;
// none for other cursors.
std::optional<std::string> editCursorTitle(int32_t editCursor, bool sliceStep);

// The title without an edit cursor: "Step: 5 - 9", or "Multiple steps".
std::string stepPositionTitle(int32_t editStep, int32_t editStepMulti);

// The stroke picture of a stroke value: "stroke3.png".
std::string strokeFrameName(int32_t stroke);

}  // namespace tonvaro
