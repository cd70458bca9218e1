/*
 * Turns one bar of a part into plain rectangles and grid lines, and turns a mark's name back into
 * its step and voice. noteMarks places each mark in unscaled layer units, gathers the lowest and
 * highest pitch on the way, and from these derives the scale and offset that centre the notes in
 * the grid. The name packs page, step and voice into one number, which markStep and markVoice
 * unpack, so the two sides must change together.
 */
#include "panel/StepGridLayout.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/one_part_param.h"

namespace tonvaro {

int32_t shownStepsPerBar(int64_t stepsPerBar) { return int32_t(std::clamp<int64_t>(stepsPerBar, 1, 16)); }

std::vector<GridLine> gridLines(int64_t stepsPerBar, int64_t stepsPerBeat, double width) {
    const int32_t n = shownStepsPerBar(stepsPerBar);
    std::vector<GridLine> lines;
    for (int32_t i = 1; i < n; ++i)
        lines.push_back({width * i / n, stepsPerBeat > 0 && i % stepsPerBeat == 0});
    return lines;
}

NoteMarkLayout noteMarks(const one_part_param& part, int32_t page, int64_t stepsPerBar, double width,
                         double gridHeight) {
    NoteMarkLayout layout;
    const int32_t s = shownStepsPerBar(stepsPerBar);
    // Keeps the page in 0..7, so the step index below stays within 0..127.
    page &= 7;
    int32_t lowest = 1000, highest = -1000;
    const double noteLength = std::isfinite(part.noteLength) ? part.noteLength : 1;
    for (int32_t k = 0; k < s; ++k) {
        const int32_t index = page * 16 + k;
        const one_note& step = part.notes[size_t(index)];
        if (!step.on) continue;
        const double len = std::isfinite(step.len) ? step.len : 0;
        const double shift = std::isfinite(step.shift) ? step.shift : 0;
        // One point is taken off so that adjoining notes show a gap: 2 steps at 10 points each
        // give 19. The floor of 0.5 keeps very short or negative lengths visible.
        const double markWidth = std::max(len * width / s * noteLength - 1, 0.5);
        const double x = (shift + k) * width / s;
        auto add = [&](int32_t voice, int32_t pitch, MarkKind kind) {
            layout.marks.push_back({std::to_string(page * 64 + k * 4 + voice), x, pitch * 8.0, markWidth, kind,
                                    index, voice});
            lowest = std::min(lowest, pitch);
            highest = std::max(highest, pitch);
        };
        if (step.slice != 0) {
            // Slice 1 lands on the row of note 60. The clamp bounds the row a stored slice number
            // can reach.
            add(0, std::clamp(step.slice, -1000, 1000) + 59, MarkKind::Slice);
        } else {
            for (int32_t v = 0; v < 4; ++v)
                if (step.midinote[v] >= 0)
                    add(v, step.midinote[v], step.cond != 0 ? MarkKind::ConditionalNote : MarkKind::Note);
        }
    }
    // Notes 60 to 72 span 14 rows, or 112 points; a grid 56 high gives scale 0.5 and layerY -235,
    // which puts the middle pitch 66 at 29. With no marks the start values make the span negative,
    // so the scale stays 1.
    const double span = (highest - lowest + 2) * 8.0;
    if (span > 0 && gridHeight < span) layout.layerScaleY = gridHeight / span;
    layout.layerY = (lowest + highest) / 2.0 * -8 * layout.layerScaleY + gridHeight / 2 + 1;
    return layout;
}

namespace {

// A mark's name: page x 64 + step in page x 4 + voice; -1 when not a number.
int32_t markNumber(const std::string& name) {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), value);
    // The whole name must be consumed, so "12a", an empty name, a negative number and an
    // overflowing one all give -1.
    if (error != std::errc() || end != name.data() + name.size() || value < 0) return -1;
    return value;
}

}  // namespace

int32_t markStep(const std::string& name) {
    // Page 1, step 3, voice 2 is named 78: 78 / 4 gives absolute step 19, and the remainder 2 is
    // the voice.
    const int32_t number = markNumber(name);
    return number < 0 ? -1 : number / 4;
}

int32_t markVoice(const std::string& name) {
    const int32_t number = markNumber(name);
    return number < 0 ? -1 : number % 4;
}

}  // namespace tonvaro
