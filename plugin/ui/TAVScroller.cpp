/*
 * Draws a scroll bar from three sprites and turns a drag of the knob into a value from 0 to 1.
 * Drags, setValue and layout changes meet in setNormValue, which clamps the value and places the
 * knob. A touch is followed by its hash from touchBegan to touchEnded, and the handler runs from
 * touchMoved alone, so it may set the value without calling itself again.
 */
#include "plugin/ui/TAVScroller.h"

#include <algorithm>
#include <cmath>

#include "plugin/ui/TAVDrawing.h"
#include "plugin/ui/TAVSprite.h"

namespace tonvaro {

namespace {
// The groove stops this far short of the track's ends.
constexpr double kGrooveInset = 10;
// The drawn knob is this much of its slot.
constexpr float kKnobFill = 0.95f;
}  // namespace

TAVScroller::TAVScroller() {
    // The track comes first: knob and groove are its children, so they move with it and share its
    // coordinates.
    back_ = tavRect(this, color_, {0, 0}, {0, 0}, {0, 0});
    back_->setZPosition(0);
    knob_ = tavSlice(back_.get(), "scroller.png", {0, 0}, {0.5, 0.5}, {0, 0});
    knob_->setMarginVertical(0.3);
    knob_->setZPosition(2);
    knob_->setColor(color0_);
    groove_ = tavRect(back_.get(), sg::Color::black(), {0, kGrooveInset}, {1, 0}, {1, 0});
    groove_->setOpacity(0.4);
    groove_->setZPosition(1);
    reposition();
}

void TAVScroller::setContentSize(sg::Size size) {
    back_->setContentSize(size);
    // A track shorter than the two insets gets no groove rather than a negative one.
    groove_->setContentSize({groove_->contentSize().width, std::max(0.0, size.height - 2 * kGrooveInset)});
    contentSize_ = size;
    reposition();
}

void TAVScroller::setAnchorPoint(sg::Point anchor) {
    sg::Node::setAnchorPoint(anchor);
    reposition();
}

void TAVScroller::setColor(const sg::Color& color) {
    color_ = color;
    back_->setColor(color);
}

void TAVScroller::setKnobSize(float size) {
    knobSize_ = size;
    reposition();
}

void TAVScroller::reposition() {
    const sg::Point anchor = anchorPoint();
    back_->setPosition({-anchor.x * xScale() * contentSize_.width, -anchor.y * yScale() * contentSize_.height});
    knob_->setContentSize({knob_->contentSize().width, contentSize_.height * knobSize_ * kKnobFill});
    knob_->setPosition({contentSize_.width * 0.5, knob_->position().y});
    groove_->setPosition({knob_->position().x, groove_->position().y});
    setNormValue(normValue_);
}

void TAVScroller::setNormValue(float value) {
    // A value that is no number (an empty range asked for its own minimum) means the bottom.
    normValue_ = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    const float height = static_cast<float>(contentSize_.height);
    // Keeps the knob's slot inside the track: height 100 and knob size 0.2 give y 10 at 0, 50 at
    // 0.5 and 90 at 1.
    const float y = height * (knobSize_ * 0.5f + normValue_ * (1.0f - knobSize_));
    knob_->setPosition({knob_->position().x, y});
}

// With min 0 and max 200, 50 becomes 0.25. If min equals max, the division gives no number or an
// infinity, which setNormValue turns into 0 or one of the ends.
void TAVScroller::setValue(float value) { setNormValue((value - min_) / (max_ - min_)); }

// Accepts the full track width, not just the knob's own, and leaves the top edge out.
bool TAVScroller::holdsKnob(sg::Point p) const {
    const double knobHeight = knob_->contentSize().height;
    const double bottom = knob_->position().y - knobHeight * 0.5;
    return std::abs(p.x - knob_->position().x) <= contentSize_.width * 0.5 && p.y >= bottom &&
           p.y < bottom + knobHeight;
}

bool TAVScroller::touchBegan(const TAVTouch& touch) {
    if (!isVisibleInTree() || touched_) return false;
    const sg::Point p = touch.locationInNode(*back_);
    if (!holdsKnob(p)) return false;
    hash_ = touch.hash();
    touched_ = true;
    hasMoved_ = false;
    knob_->setColor(color1_);
    origTouchPoint_ = p;
    origKnobPosition_ = knob_->position();
    return true;
}

bool TAVScroller::touchMoved(const TAVTouch& touch) {
    if (!follows(touch)) return false;
    const sg::Point p = touch.locationInNode(*back_);
    if (!hasMoved_) {
        if (p == origTouchPoint_) return true;
        // Measured from where movement was first seen, so the knob does not jump.
        hasMoved_ = true;
        origTouchPoint_ = p;
    }
    const float travel = 1.0f - knobSize_;
    if (contentSize_.height > 0 && travel > 0) {
        // Measured from the start of the drag, not the last step, so after overshooting an end the
        // finger must come back before the knob moves.
        const double knobY = origKnobPosition_.y + (p.y - origTouchPoint_.y);
        // Undoes the formula of setNormValue: with height 100 and knob size 0.2, a knob dragged
        // from 50 to 70 gives (0.7 - 0.1) / 0.8 = 0.75.
        setNormValue(static_cast<float>((knobY / contentSize_.height - knobSize_ * 0.5) / travel));
    }
    if (handler_) handler_(*this);
    return true;
}

bool TAVScroller::touchEnded(const TAVTouch& touch) {
    if (!follows(touch)) return false;
    touched_ = false;
    knob_->setColor(color0_);
    return true;
}

}  // namespace tonvaro
