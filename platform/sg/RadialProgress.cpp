/*
 * Draws a sprite's picture through a wedge-shaped clip whose angle follows the percentage. The
 * setters request a redraw, and drawContent builds the wedge anew each time.
 */
#include "platform/sg/RadialProgress.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/sg/DrawContext.h"

namespace tonvaro::sg {

RadialProgress::RadialProgress(std::shared_ptr<Sprite> sprite) : sprite_(std::move(sprite)) {
    setAnchorPoint({0.5, 0.5});
}

void RadialProgress::setPercentage(double percentage) {
    percentage = std::clamp(percentage, 0.0, 100.0);
    if (percentage == percentage_) return;
    percentage_ = percentage;
    setNeedsDisplay();
}

// The tint lands on the shared sprite itself, so other holders of it see the change too.
void RadialProgress::setColor(const Color& color) {
    sprite_->setColor(color);
    setNeedsDisplay();
}

void RadialProgress::drawContent(DrawContext& context) const {
    if (percentage_ <= 0) return;
    Rect box = contentRect();
    cairo_t* cr = context.cairo();
    if (percentage_ < 100) {
        constexpr double top = std::numbers::pi / 2;
        // The full diagonal reaches past every corner: a 30 by 40 box gets 50, with corners 25
        // from the centre.
        double radius = std::hypot(box.size.width, box.size.height);
        // Starting at the centre makes the arc a wedge; 25 percent runs from pi/2 down to 0.
        cairo_move_to(cr, box.midX(), box.midY());
        // y is up in node space: decreasing angles turn clockwise.
        cairo_arc_negative(cr, box.midX(), box.midY(), radius, top, top - percentage_ / 100 * 2 * std::numbers::pi);
        cairo_close_path(cr);
        cairo_clip(cr);
    }
    sprite_->drawPicture(cr, context.alpha(), box);
}

}  // namespace tonvaro::sg
