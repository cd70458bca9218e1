#include "platform/sg/IntervalActions.h"

#include <optional>

#include "platform/sg/ColorRect.h"
#include "platform/sg/Label.h"
#include "platform/sg/Node.h"
#include "platform/sg/Sprite.h"

namespace tonvaro::sg {

namespace {

std::optional<Color> colorOf(const Node& node) {
    if (auto sprite = dynamic_cast<const Sprite*>(&node)) return sprite->color();
    if (auto label = dynamic_cast<const Label*>(&node)) return label->color();
    if (auto rect = dynamic_cast<const ColorRect*>(&node)) return rect->color();
    return std::nullopt;
}

void setColorOf(Node& node, const Color& color) {
    if (auto sprite = dynamic_cast<Sprite*>(&node)) sprite->setColor(color);
    if (auto label = dynamic_cast<Label*>(&node)) label->setColor(color);
    if (auto rect = dynamic_cast<ColorRect*>(&node)) rect->setColor(color);
}

double lerp(double a, double b, double t) { return a + (b - a) * t; }

}  // namespace

void FadeToAction::begin(Node& target) { from_ = target.alpha(); }

void FadeToAction::apply(double progress) { target().setAlpha(lerp(from_, to_, progress)); }

void MoveAction::begin(Node& target) {
    from_ = target.position();
    delta_ = relative_ ? to_ : to_ - from_;
}

void MoveAction::apply(double progress) { target().setPosition(from_ + delta_ * progress); }

void ScaleToAction::begin(Node& target) { from_ = {target.xScale(), target.yScale()}; }

void ScaleToAction::apply(double progress) {
    target().setScale(lerp(from_.x, to_.x, progress), lerp(from_.y, to_.y, progress));
}

void RotateAction::begin(Node& target) {
    from_ = target.zRotation();
    delta_ = relative_ ? to_ : to_ - from_;
}

void RotateAction::apply(double progress) { target().setZRotation(from_ + delta_ * progress); }

void TintToAction::begin(Node& target) { from_ = colorOf(target).value_or(to_); }

void TintToAction::apply(double progress) { setColorOf(target(), from_.mixed(to_, progress)); }

}  // namespace tonvaro::sg
