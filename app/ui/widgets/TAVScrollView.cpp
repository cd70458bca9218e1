#include "app/ui/widgets/TAVScrollView.h"

#include <algorithm>
#include <cmath>

#include "app/ui/widgets/AppDrawing.h"
#include "platform/sg/Actions.h"

namespace tonvaro {

namespace {

constexpr double kRubberBand = 0.25;
constexpr double kTapDistance = 15, kTapSeconds = 0.5;
constexpr double kSpring = -0.08, kBounce = 0.2;
constexpr double kMaxMomentum = 10, kFriction = 0.97, kStopSpeed = 0.0005;
constexpr double kCursorFade = 1.8;

}  // namespace

TAVScrollView::TAVScrollView(double width, double height, std::shared_ptr<const sg::Clock> clock)
    : clock_(std::move(clock)), width_(width), height_(height) {
    setChildOrigin(sg::ChildOrigin::ContentCorner);
    setRotationConvention(sg::RotationConvention::ClockwiseDegrees);
    background_ = app::adopt(std::make_shared<sg::ColorRect>(sg::Color::clear(), sg::Size{width, height}));
    addChild(background_);
    clip_ = app::adopt(std::make_shared<sg::ClipNode>());
    clip_->setClipRectangle(sg::Rect{0, 0, width, height});
    addChild(clip_);
    scrolllayer_ = app::makeNode();
    clip_->addChild(scrolllayer_);
    emptyLabel_ = app::tavLabel("Empty", "ArialMT", 14, this, {width / 2, height / 2});
    emptyLabel_->setAlpha(0.7);
    cursorV_ = app::tavSprite(clip_.get(), "scrollcursor.png", {width - 6, 0}, {0.5, 0});
    cursorV_->setCenterRect({0.3, 0.3, 0.4, 0.4});
    cursorV_->setRotation(90);
    cursorV_->setAlpha(0);
    cursorMinWidth_ = cursorV_->contentSize().width;
}

void TAVScrollView::addInternalChild(std::shared_ptr<sg::Node> node) {
    emptyLabel_->setHidden(true);
    scrolllayer_->addChild(std::move(node));
}

void TAVScrollView::removeInternalChildren() {
    scrolllayer_->removeAllActions();
    scrolllayer_->removeAllChildren();
    scrolllayer_->setPosition({0, 0});
    pageHeight_ = 0;
    emptyLabel_->setHidden(false);
    moveSpeed_ = momentum_ = {};
    hasMomentum_ = false;
    dragging_ = false;
}

// The cursor lies turned a quarter: its width is its length along the view.
void TAVScrollView::setPageHeight(double height) {
    pageHeight_ = height;
    const double length = height >= height_ ? height_ * height_ / height : height_;
    cursorV_->setContentSize({std::max(length, cursorMinWidth_), 3});
}

double TAVScrollView::ybound() const { return std::max(0.0, pageHeight_ - height_); }

void TAVScrollView::setScrollPosition(double y) { scrolllayer_->setPosition({scrolllayer_->position().x, y}); }

void TAVScrollView::stopScroll() {
    moveSpeed_ = {};
    hasMomentum_ = false;
}

void TAVScrollView::hideCursors() {
    cursorsHidden_ = true;
    cursorV_->setHidden(true);
}

bool TAVScrollView::touchBegan(const sg::Touch& touch) {
    if (!emptyLabel_->isHidden()) return false;
    const sg::Point p = touch.locationIn(*this);
    if (!background_->frame().contains(p)) return false;
    hash_ = touch.id();
    dragging_ = true;
    tapStart_ = p;
    scrolllayer_->removeAllActions();
    posStart_ = scrolllayer_->position();
    // Undo the rubber band, so the content does not jump under the finger.
    const double bound = ybound();
    if (posStart_.y < 0) posStart_.y *= 1 / kRubberBand;
    if (posStart_.y > bound) posStart_.y = bound + (posStart_.y - bound) / kRubberBand;
    tapPrev_ = tapStart_;
    moveSpeed_ = momentum_ = {};
    hasMomentum_ = false;
    tapTime_ = lastMoveTime_ = clock_->now();
    return true;
}

void TAVScrollView::touchMoved(const sg::Touch& touch) {
    if (!dragging_ || touch.id() != hash_) return;
    const sg::Point p = touch.locationIn(*this);
    double y = posStart_.y + (p.y - tapStart_.y);
    const double bound = ybound();
    if (y < 0) y *= kRubberBand;
    if (y > bound) y = bound + (y - bound) * kRubberBand;
    scrolllayer_->setPosition({posStart_.x, y});
    moveSpeed_ = {(moveSpeed_.x + (p.x - tapPrev_.x)) / 2, (moveSpeed_.y + (p.y - tapPrev_.y)) / 2};
    tapPrev_ = p;
    lastMoveTime_ = clock_->now();
    cursorV_->removeAllActions();
    cursorV_->setAlpha(1);
    placeCursor();
}

void TAVScrollView::touchEnded(const sg::Touch& touch) {
    if (!dragging_ || touch.id() != hash_) return;
    dragging_ = false;
    hash_ = 0;
    const sg::Point p = touch.locationIn(*this);
    const double t = clock_->now();
    if (std::fabs(p.x - tapStart_.x) < kTapDistance && std::fabs(p.y - tapStart_.y) < kTapDistance &&
        t - tapTime_ < kTapSeconds) {
        moveSpeed_ = {};
        hasMomentum_ = false;
    }
    moveSpeed_.x = 0;
    // A finger that rested before lifting gives no momentum.
    const double k = 1 - std::min(1.0, 8 * (t - lastMoveTime_));
    momentum_ = {moveSpeed_.x * 2 * k * k * k, moveSpeed_.y * 2 * k * k * k};
    const double y = scrolllayer_->position().y;
    const double bound = ybound();
    if (y < 0) momentum_.y = y * kSpring;
    if (y > bound) momentum_.y = (y - bound) * kSpring;
    momentum_ = {std::clamp(momentum_.x, -kMaxMomentum, kMaxMomentum),
                 std::clamp(momentum_.y, -kMaxMomentum, kMaxMomentum)};
    if (momentum_.x != 0 || momentum_.y != 0) hasMomentum_ = true;
    if (cursorV_->alpha() > 0) cursorV_->run(sg::actions::fadeOut(kCursorFade));
}

void TAVScrollView::update() {
    if (!dragging_ && hasMomentum_) {
        sg::Point at{scrolllayer_->position().x + momentum_.x, scrolllayer_->position().y + momentum_.y};
        const double bound = ybound();
        if (at.y < 0) {
            if (momentum_.y < 0) {
                at.y = 0;
                momentum_.y = 0;
            } else {
                momentum_.y = at.y * -kBounce;
            }
        } else if (at.y > bound) {
            if (momentum_.y > 0) {
                at.y = bound;
                momentum_.y = 0;
            } else {
                momentum_.y = (bound - at.y) * kBounce;
            }
        }
        scrolllayer_->setPosition(at);
        momentum_ = {momentum_.x * kFriction, momentum_.y * kFriction};
        if (std::fabs(momentum_.x) < kStopSpeed && std::fabs(momentum_.y) < kStopSpeed) hasMomentum_ = false;
    }
    if (hasMomentum_ || dragging_ || scrolllayer_->hasActions()) placeCursor();
}

void TAVScrollView::placeCursor() {
    if (pageHeight_ == 0) return;
    const double length = cursorV_->contentSize().width;
    cursorV_->setPosition({width_ - 6, height_ * (1 - scrolllayer_->position().y / pageHeight_) - length / 2});
}

}  // namespace tonvaro
