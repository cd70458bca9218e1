#pragma once

#include <string_view>

#include <pango/pango.h>

namespace tonvaro::sg {

// The free face that stands in for a font name of the original platform.
struct FontFace {
    std::string_view family;
    PangoWeight weight = PANGO_WEIGHT_NORMAL;
    PangoStyle style = PANGO_STYLE_NORMAL;
};

// The one table from the font names our widgets are written with to the
// installed free fonts (Roboto, Roboto Condensed, Liberation Sans, DejaVu).
class FontTable {
public:
    // The stand-in for a name; the empty name gives the default label face,
    // an unknown name DejaVu Sans.
    static FontFace faceFor(std::string_view originalName);
    // A pango description of the stand-in at a size in points, with DejaVu
    // Sans behind it for characters the face lacks. The caller frees it.
    static PangoFontDescription* describe(std::string_view originalName, double size);
};

}  // namespace tonvaro::sg
