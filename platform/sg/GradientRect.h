#pragma once

#include "platform/sg/Color.h"
#include "platform/sg/Node.h"

namespace tonvaro::sg {

// A rectangle shaded linearly from a start colour to an end colour along a
// direction: with direction (0, 1) the start colour is at the bottom edge
// and the end colour at the top.
class GradientRect : public Node {
public:
    GradientRect() = default;
    GradientRect(const Color& start, const Color& end, Point direction, Size size);

    Color startColor() const { return start_; }
    Color endColor() const { return end_; }
    Point direction() const { return direction_; }
    void setColors(const Color& start, const Color& end);
    void setDirection(Point direction);

    Rect drawBounds() const override { return contentRect(); }
    void drawContent(DrawContext& context) const override;

private:
    Color start_ = Color::black();
    Color end_ = Color::white();
    Point direction_{0, 1};
};

}  // namespace tonvaro::sg
