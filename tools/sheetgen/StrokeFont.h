#pragma once

#include <cairo.h>

#include <string_view>

#include "tools/sheetgen/Paint.h"

// A small engraved-style stroke font for the digits and capitals that appear
// inside pictures (pad numbers, LCD captions, the title). Drawing our own
// strokes keeps the sheets free of system fonts and identical on every machine.
namespace tonvaro::sheetgen {

struct StrokeStyle {
    double capHeight;    // height of a glyph, points
    double lineWidth;    // stroke width, points
    double tracking;     // extra space between glyphs, points
};

// Width of the text's glyph boxes and gaps, without the stroke's overhang.
double strokeTextWidth(std::string_view text, const StrokeStyle& style);

// Draws the text with its glyph boxes' top-left corner at (x, y).
// Characters the font does not know are drawn as spaces.
void drawStrokeText(cairo_t* cr, std::string_view text, double x, double y, const StrokeStyle& style, Rgba colour);

}  // namespace tonvaro::sheetgen
