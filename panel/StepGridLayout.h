#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tonvaro {

struct one_part_param;

// The step editor's drawing, free of nodes: the grid lines of a bar and the
// note marks of one bar of a part. Steps per bar and beat come from stored
// patterns: a value outside 1..16 is held to it, and no layout divides by 0.

// The steps a bar shows, held to 1..16.
int32_t shownStepsPerBar(int64_t stepsPerBar);

// The vertical lines 1..n-1 of a bar: x in points, strong on the beats.
struct GridLine {
    double x = 0;
    bool strong = false;
};
std::vector<GridLine> gridLines(int64_t stepsPerBar, int64_t stepsPerBeat, double width);

// One mark: a rectangle anchored at its left edge and vertical centre.
enum class MarkKind { Note, ConditionalNote, Slice };
struct NoteMark {
    std::string name;  // decimal page × 64 + step × 4 + voice
    double x = 0, y = 0, width = 0;
    MarkKind kind = MarkKind::Note;
    int32_t step = 0;  // absolute step, name ÷ 4
    int32_t voice = 0;
};
struct NoteMarkLayout {
    std::vector<NoteMark> marks;
    double layerScaleY = 1;
    double layerY = 0;
};
// The marks of bar `page` (0..7) of a part, in a grid `width` wide and
// `gridHeight` high: 8 points per semitone, squeezed to fit the grid.
NoteMarkLayout noteMarks(const one_part_param& part, int32_t page, int64_t stepsPerBar, double width,
                         double gridHeight);

// The absolute step of a mark name; -1 for a name that is not a number.
int32_t markStep(const std::string& name);
// The voice (0..3) of a mark name; -1 for a name that is not a number.
int32_t markVoice(const std::string& name);

}  // namespace tonvaro
