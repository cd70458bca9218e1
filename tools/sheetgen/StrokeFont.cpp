/*
 * Draws text as open polylines from a built-in glyph table instead of a system font. Measuring and
 * drawing both scale the 6-unit grid to the cap height and take the step per character from the
 * same helper, so a measured width matches the drawn text. Characters outside the table,
 * lower-case letters included, take up space but leave no mark.
 */
#include "tools/sheetgen/StrokeFont.h"

#include <initializer_list>
#include <vector>

namespace tonvaro::sheetgen {

namespace {

struct GridPoint {
    double x;
    double y;
};

using Stroke = std::vector<GridPoint>;

// A glyph on a grid 6 units tall with y pointing down; `width` in the same
// units. Corners are chamfered rather than round, for a machined look.
struct Glyph {
    char character;
    double width;
    std::vector<Stroke> strokes;
};

// Built once, on the first call, and never changed, so the pointers that findGlyph hands out stay
// valid. A new glyph's strokes must each hold at least one point, because drawing reads the first
// one unchecked.
const std::vector<Glyph>& glyphs() {
    static const std::vector<Glyph> table{
        {'0', 4, {{{0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}}}},
        {'1', 2, {{{0, 1.2}, {1.5, 0}, {1.5, 6}}}},
        {'2', 4, {{{0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 2.2}, {0, 6}, {4, 6}}}},
        {'3', 4, {{{0, 0}, {4, 0}, {1.8, 2.5}, {3, 2.5}, {4, 3.5}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}}},
        {'4', 4, {{{3, 6}, {3, 0}, {0, 4.2}, {4, 4.2}}}},
        {'5', 4, {{{4, 0}, {0.2, 0}, {0, 2.6}, {3, 2.6}, {4, 3.6}, {4, 5}, {3, 6}, {0, 6}}}},
        {'6', 4, {{{3.6, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 3.6}, {3, 2.6}, {0, 2.6}}}},
        {'7', 4, {{{0, 0}, {4, 0}, {1.4, 6}}}},
        {'8', 4, {{{1, 3}, {0, 2}, {0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {1, 3}, {0, 4}, {0, 5},
                   {1, 6}, {3, 6}, {4, 5}, {4, 4}, {3, 3}}}},
        {'9', 4, {{{4, 3.4}, {1, 3.4}, {0, 2.4}, {0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {0.4, 6}}}},
        {'A', 4, {{{0, 6}, {0, 1.5}, {1.5, 0}, {2.5, 0}, {4, 1.5}, {4, 6}}, {{0, 3.6}, {4, 3.6}}}},
        {'B', 4, {{{0, 3}, {3, 3}, {4, 2}, {4, 1}, {3, 0}, {0, 0}, {0, 6}, {3, 6}, {4, 5}, {4, 4}, {3, 3}}}},
        {'C', 4, {{{4, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {4, 6}}}},
        {'N', 4, {{{0, 6}, {0, 0}, {4, 6}, {4, 0}}}},
        {'O', 4, {{{0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}}}},
        {'R', 4, {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}}, {{2, 3}, {4, 6}}}},
        {'T', 4, {{{0, 0}, {4, 0}}, {{2, 0}, {2, 6}}}},
        {'V', 4, {{{0, 0}, {2, 6}, {4, 0}}}},
    };
    return table;
}

// In grid units like the glyph widths, so it scales with the cap height.
constexpr double kSpaceWidth = 3;

const Glyph* findGlyph(char c) {
    for (const Glyph& glyph : glyphs()) {
        if (glyph.character == c) return &glyph;
    }
    return nullptr;
}

double advance(char c) {
    const Glyph* glyph = findGlyph(c);
    return glyph ? glyph->width : kSpaceWidth;
}

}  // namespace

double strokeTextWidth(std::string_view text, const StrokeStyle& style) {
    // At cap height 12 a unit is 2 points. With tracking 1, "10" measures 4 + 1 + 8 = 13 points:
    // the gap counts only between characters, not after the last.
    double unit = style.capHeight / 6;
    double width = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        width += advance(text[i]) * unit;
        if (i + 1 < text.size()) width += style.tracking;
    }
    return width;
}

void drawStrokeText(cairo_t* cr, std::string_view text, double x, double y, const StrokeStyle& style, Rgba colour) {
    double unit = style.capHeight / 6;
    // Restores the caller's line settings and colour at the end. The current path is not part of
    // the saved state, so one left open by the caller would be stroked along with the first glyph.
    cairo_save(cr);
    cairo_set_line_width(cr, style.lineWidth);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setSource(cr, colour);
    double penX = x;
    for (char c : text) {
        if (const Glyph* glyph = findGlyph(c)) {
            for (const Stroke& stroke : glyph->strokes) {
                cairo_move_to(cr, penX + stroke.front().x * unit, y + stroke.front().y * unit);
                for (const GridPoint& p : stroke) cairo_line_to(cr, penX + p.x * unit, y + p.y * unit);
            }
            // Strokes the whole glyph as one path, so a translucent colour does not get denser
            // where its strokes cross, as in 'A' or 'T'.
            cairo_stroke(cr);
        }
        // Runs for unknown characters too, which is what makes them appear as spaces.
        penX += advance(c) * unit + style.tracking;
    }
    cairo_restore(cr);
}

}  // namespace tonvaro::sheetgen
