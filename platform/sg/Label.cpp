#include "platform/sg/Label.h"

#include <pango/pangocairo.h>

#include "platform/sg/DrawContext.h"
#include "platform/sg/FontTable.h"
#include "platform/sg/TextContext.h"

namespace tonvaro::sg {

namespace {
PangoAlignment pangoAlignment(Label::HorizontalAlignment alignment) {
    switch (alignment) {
        case Label::HorizontalAlignment::Center: return PANGO_ALIGN_CENTER;
        case Label::HorizontalAlignment::Right: return PANGO_ALIGN_RIGHT;
        case Label::HorizontalAlignment::Left: break;
    }
    return PANGO_ALIGN_LEFT;
}
}  // namespace

Label::Label() : layout_(pango_layout_new(TextContext::shared().pango())) { relayout(); }

Label::Label(std::string text, std::string fontName, double fontSize) : Label() {
    text_ = std::move(text);
    fontName_ = std::move(fontName);
    fontSize_ = fontSize;
    relayout();
}

Label::~Label() { g_object_unref(layout_); }

void Label::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    relayout();
}

void Label::setFontName(std::string name) {
    if (name == fontName_) return;
    fontName_ = std::move(name);
    relayout();
}

void Label::setFontSize(double size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    relayout();
}

void Label::setColor(const Color& color) {
    if (color == color_) return;
    color_ = color;
    setNeedsDisplay();
}

void Label::setHorizontalAlignment(HorizontalAlignment alignment) {
    if (alignment == horizontal_) return;
    horizontal_ = alignment;
    relayout();
}

void Label::setVerticalAlignment(VerticalAlignment alignment) {
    if (alignment == vertical_) return;
    vertical_ = alignment;
    setNeedsLayout();
}

void Label::setMaxWidth(double width) {
    if (width == maxWidth_) return;
    maxWidth_ = width;
    setNeedsLayout();
}

double Label::squeeze() const {
    return maxWidth_ > 0 && textSize_.width > maxWidth_ ? maxWidth_ / textSize_.width : 1;
}

double Label::capHeight() const { return TextContext::shared().capHeight(fontName_, fontSize_); }

int Label::lineCount() const { return pango_layout_get_line_count(layout_); }

void Label::relayout() {
    PangoFontDescription* description = FontTable::describe(fontName_, fontSize_);
    pango_layout_set_font_description(layout_, description);
    pango_font_description_free(description);
    pango_layout_set_width(layout_, -1);
    pango_layout_set_text(layout_, text_.c_str(), int(text_.size()));
    PangoRectangle logical;
    pango_layout_get_extents(layout_, nullptr, &logical);
    // Lines align within the widest line's width (a little slack keeps the
    // widest line from wrapping on rounding).
    pango_layout_set_width(layout_, logical.width + 1);
    pango_layout_set_alignment(layout_, pangoAlignment(horizontal_));
    PangoRectangle ink;
    pango_layout_get_extents(layout_, &ink, &logical);
    textSize_ = {double(logical.width) / PANGO_SCALE, double(logical.height) / PANGO_SCALE};
    baseline_ = double(pango_layout_get_baseline(layout_)) / PANGO_SCALE;
    inkFromTop_ = {double(ink.x) / PANGO_SCALE, double(ink.y) / PANGO_SCALE, double(ink.width) / PANGO_SCALE,
                   double(ink.height) / PANGO_SCALE};
    setNeedsLayout();
}

Size Label::contentSize() const { return {textSize_.width * squeeze(), textSize_.height}; }

Point Label::boxTopLeft() const {
    Size size = contentSize();
    if (childOrigin() == ChildOrigin::ContentCorner) return {0, size.height};
    double x = 0;
    if (horizontal_ == HorizontalAlignment::Center) x = -size.width / 2;
    if (horizontal_ == HorizontalAlignment::Right) x = -size.width;
    double top = baseline_;
    if (vertical_ == VerticalAlignment::Center) top = size.height / 2;
    if (vertical_ == VerticalAlignment::Top) top = 0;
    if (vertical_ == VerticalAlignment::Bottom) top = size.height;
    return {x, top};
}

Rect Label::contentRect() const {
    Size size = contentSize();
    Point topLeft = boxTopLeft();
    return {topLeft.x, topLeft.y - size.height, size.width, size.height};
}

Rect Label::drawBounds() const {
    if (text_.empty()) return {};
    Point topLeft = boxTopLeft();
    double k = squeeze();
    Rect ink{topLeft.x + inkFromTop_.minX() * k, topLeft.y - inkFromTop_.maxY(), inkFromTop_.size.width * k,
             inkFromTop_.size.height};
    return ink.united(contentRect());
}

void Label::drawContent(DrawContext& context) const {
    if (text_.empty()) return;
    cairo_t* cr = context.cairo();
    Point topLeft = boxTopLeft();
    cairo_translate(cr, topLeft.x, topLeft.y);
    cairo_scale(cr, squeeze(), -1);
    cairo_set_font_options(cr, TextContext::shared().fontOptions());
    cairo_set_source_rgba(cr, color_.r, color_.g, color_.b, color_.a * context.alpha());
    pango_cairo_show_layout(cr, layout_);
}

}  // namespace tonvaro::sg
