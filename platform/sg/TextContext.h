#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>

#include <cairo.h>
#include <pango/pangocairo.h>

namespace tonvaro::sg {

// The pango context every label lays out its text in: sizes in points, no
// hinting, so text measures the same at every scale factor and renders the
// same in every run. Main thread only; it lives for the process.
class TextContext {
public:
    static TextContext& shared();

    PangoContext* pango() const { return context_; }
    const cairo_font_options_t* fontOptions() const { return options_; }
    // Height of the capitals above the baseline for a font name and size.
    double capHeight(std::string_view fontName, double size);

private:
    TextContext();

    PangoFontMap* fontMap_;
    PangoContext* context_;
    cairo_font_options_t* options_;
    std::map<std::pair<std::string, double>, double> capHeights_;
};

}  // namespace tonvaro::sg
