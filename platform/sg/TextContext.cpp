#include "platform/sg/TextContext.h"

#include "platform/sg/FontTable.h"

namespace tonvaro::sg {

TextContext& TextContext::shared() {
    static TextContext* context = new TextContext();  // never destroyed: pango keeps it to exit
    return *context;
}

TextContext::TextContext()
    : fontMap_(pango_cairo_font_map_new()),
      context_(pango_font_map_create_context(fontMap_)),
      options_(cairo_font_options_create()) {
    cairo_font_options_set_antialias(options_, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options_, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options_, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context_, options_);
    pango_cairo_context_set_resolution(context_, 72);
    // Whole-pixel glyph positions would make text measure differently at 1× and 2×.
    pango_context_set_round_glyph_positions(context_, FALSE);
}

double TextContext::capHeight(std::string_view fontName, double size) {
    auto key = std::make_pair(std::string(fontName), size);
    if (auto it = capHeights_.find(key); it != capHeights_.end()) return it->second;
    PangoLayout* layout = pango_layout_new(context_);
    PangoFontDescription* description = FontTable::describe(fontName, size);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    pango_layout_set_text(layout, "H", -1);
    PangoRectangle ink;
    pango_layout_get_extents(layout, &ink, nullptr);
    double height = double(pango_layout_get_baseline(layout) - ink.y) / PANGO_SCALE;
    g_object_unref(layout);
    capHeights_[key] = height;
    return height;
}

}  // namespace tonvaro::sg
