#include "platform/sg/TextLayout.h"

#include "platform/sg/FontTable.h"
#include "platform/sg/TextContext.h"
#include "platform/sg/UnusedEntries.h"

namespace tonvaro::sg {

namespace {

PangoAlignment pangoAlignment(TextLayout::Alignment alignment) {
    switch (alignment) {
        case TextLayout::Alignment::Center: return PANGO_ALIGN_CENTER;
        case TextLayout::Alignment::Right: return PANGO_ALIGN_RIGHT;
        case TextLayout::Alignment::Left: break;
    }
    return PANGO_ALIGN_LEFT;
}

}  // namespace

TextLayout::TextLayout(std::string_view fontName, double fontSize, std::string_view text, Alignment alignment)
    : layout(pango_layout_new(TextContext::shared().pango())) {
    PangoFontDescription* description = FontTable::describe(fontName, fontSize);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    pango_layout_set_width(layout, -1);
    pango_layout_set_text(layout, text.data(), int(text.size()));
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    // Lines align within the widest line's width (a little slack keeps the
    // widest line from wrapping on rounding).
    pango_layout_set_width(layout, logical.width + 1);
    pango_layout_set_alignment(layout, pangoAlignment(alignment));
    PangoRectangle ink;
    pango_layout_get_extents(layout, &ink, &logical);
    textSize = {double(logical.width) / PANGO_SCALE, double(logical.height) / PANGO_SCALE};
    baseline = double(pango_layout_get_baseline(layout)) / PANGO_SCALE;
    inkFromTop = {double(ink.x) / PANGO_SCALE, double(ink.y) / PANGO_SCALE, double(ink.width) / PANGO_SCALE,
                  double(ink.height) / PANGO_SCALE};
}

TextLayout::~TextLayout() { g_object_unref(layout); }

TextLayoutCache& TextLayoutCache::shared() {
    static TextLayoutCache cache;
    return cache;
}

std::shared_ptr<const TextLayout> TextLayoutCache::layout(std::string_view fontName, double fontSize,
                                                          std::string_view text, TextLayout::Alignment alignment) {
    const auto key = std::tuple{fontName, fontSize, text, alignment};
    if (auto found = layouts_.find(key); found != layouts_.end()) return found->second;
    // Layouts no label holds go, so that texts that change all the time
    // (values as a knob turns) cost memory only while shown.
    letUnusedGo(layouts_, kKeptUnused, [](const auto& layout) -> const auto& { return layout; });
    auto made = std::make_shared<const TextLayout>(fontName, fontSize, text, alignment);
    layouts_.emplace(Key{fontName, fontSize, text, alignment}, made);
    return made;
}

}  // namespace tonvaro::sg
