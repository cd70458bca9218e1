/*
 * Builds ready-placed labels and sprites for the widgets in one call, and holds their blink and
 * colour helpers. The sprite builders fetch a frame by name from the sheet cache, set anchor,
 * position and, where asked, mode and size, and attach the node last, so the parent receives a
 * finished node. Without a parent the returned pointer is what keeps the node alive.
 */
#include "plugin/ui/TAVDrawing.h"

#include <algorithm>
#include <cmath>

#include "panel/controls/HsvColor.h"
#include "platform/sg/Actions.h"
#include "plugin/ui/TAVLabel.h"
#include "plugin/ui/TAVSprite.h"

namespace tonvaro {

namespace {

void addToParent(sg::Node* parent, std::shared_ptr<sg::Node> child) {
    if (parent) parent->addChild(std::move(child));
}

// One blink lasts twice half and ends with its shown part, so repeats follow on evenly.
sg::Action blinkOnce(double half) {
    using namespace sg::actions;
    return sequence({hide(), wait(half), show(), wait(half)});
}

}  // namespace

std::shared_ptr<TAVLabel> tavLabel(std::string text, std::string fontName, float fontSize, sg::Point position,
                                   sg::Node* parent) {
    auto label = TAVLabel::labelWithString(std::move(text), std::move(fontName), fontSize);
    label->setPosition(position);
    addToParent(parent, label);
    return label;
}

std::shared_ptr<TAVSprite> tavSprite(sg::Node* parent, std::string_view frameName, sg::Point position,
                                     sg::Point anchor) {
    auto sprite = TAVSprite::spriteWithImageNamed(frameName);
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(position);
    addToParent(parent, sprite);
    return sprite;
}

std::shared_ptr<TAVSprite> tavRect(sg::Node* parent, const sg::Color& color, sg::Point position, sg::Point anchor,
                                   sg::Point size) {
    auto sprite = TAVSprite::spriteWithImageNamed("square.png");
    sprite->setMode(TAVSprite::kModeSolid);
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(position);
    sprite->setContentSize({size.x, size.y});
    sprite->setColor(color);
    addToParent(parent, sprite);
    return sprite;
}

std::shared_ptr<TAVSprite> tavSlice(sg::Node* parent, std::string_view frameName, sg::Point position,
                                    sg::Point anchor, sg::Point size) {
    auto sprite = TAVSprite::spriteWithImageNamed(frameName);
    sprite->setMode(TAVSprite::kModeNineSlice);
    sprite->setPosition(position);
    sprite->setAnchorPoint(anchor);
    // Read before the size is overwritten: size (0, 30) on a 40 by 20 frame gives 40 by 30.
    sg::Size own = sprite->contentSize();
    sprite->setContentSize({size.x == 0 ? own.width : size.x, size.y == 0 ? own.height : size.y});
    addToParent(parent, sprite);
    return sprite;
}

void tavBlink(sg::Node& node, float time, int count) {
    using namespace sg::actions;
    node.setHidden(false);
    if (count == 0) return;
    // The length of the hidden part and of the shown part: 4 blinks in 2 seconds give 0.25, and 4
    // times 0.25 + 0.25 fills the 2 seconds.
    float half = count < 0 ? time * 0.5f : time / float(count) * 0.5f;
    if (!(half > 0)) half = 0;  // a negative or undefined time blinks at once
    if (count < 0)
        node.run(repeatForever(blinkOnce(half)));
    else
        node.run(sequence({repeat(blinkOnce(half), count), show()}));
}

// All three pointers are written, so none may be null.
void HSVtoRGB(float* red, float* green, float* blue, float hue, float saturation, float value) {
    const RgbComponents rgb = hsvToRgb(hue, saturation, value);
    *red = rgb.red;
    *green = rgb.green;
    *blue = rgb.blue;
}

sg::Color brighterColor(const sg::Color& color, float factor) {
    // A factor that is not positive has no meaning here: it leaves the colour.
    double f = factor > 0 && std::isfinite(factor) ? factor : 1.0;
    // Divides the distance to white: factor 2 takes 0.5 to 0.75, while a factor below 1 darkens,
    // 0.5 taking 0.2 to -0.6, clamped to 0.
    auto lift = [f](double c) { return std::clamp(1 - (1 - c) / f, 0.0, 1.0); };
    return {lift(color.r), lift(color.g), lift(color.b), 1};
}


}  // namespace tonvaro
