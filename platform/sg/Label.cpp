#include "platform/sg/Label.h"

#include <pango/pangocairo.h>

#include "platform/sg/DrawContext.h"
#include "platform/sg/TextContext.h"

namespace tonvaro::sg {

Label::Label() = default;

Label::Label(std::string text, std::string fontName, double fontSize)
    : text_(std::move(text)), fontName_(std::move(fontName)), fontSize_(fontSize) {}

Label::~Label() = default;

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
    const double width = laidOut().textSize.width;
    return maxWidth_ > 0 && width > maxWidth_ ? maxWidth_ / width : 1;
}

double Label::capHeight() const { return TextContext::shared().capHeight(fontName_, fontSize_); }

int Label::lineCount() const { return pango_layout_get_line_count(laidOut().layout); }

void Label::relayout() {
    layout_.reset();
    setNeedsLayout();
}

const TextLayout& Label::laidOut() const {
    if (!layout_) layout_ = TextLayoutCache::shared().layout(fontName_, fontSize_, text_, horizontal_);
    return *layout_;
}

Size Label::contentSize() const { return {laidOut().textSize.width * squeeze(), laidOut().textSize.height}; }

Point Label::boxTopLeft() const {
    Size size = contentSize();
    if (childOrigin() == ChildOrigin::ContentCorner) return {0, size.height};
    double x = 0;
    if (horizontal_ == HorizontalAlignment::Center) x = -size.width / 2;
    if (horizontal_ == HorizontalAlignment::Right) x = -size.width;
    double top = laidOut().baseline;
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
    const Rect& inkFromTop = laidOut().inkFromTop;
    Point topLeft = boxTopLeft();
    double k = squeeze();
    Rect ink{topLeft.x + inkFromTop.minX() * k, topLeft.y - inkFromTop.maxY(), inkFromTop.size.width * k,
             inkFromTop.size.height};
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
    pango_cairo_show_layout(cr, laidOut().layout);
}

}  // namespace tonvaro::sg
