/*
 * Builds the nodes the app's widgets are drawn from and holds the one sprite sheet cache behind
 * them. Sprites get their frames through showFrame from sheets, which loads the bundle's sheets on
 * first use unless loadSheets ran before. The builders put new nodes through adopt, place them and
 * attach them to the parent if there is one.
 */
#include "app/ui/widgets/AppDrawing.h"

#include <algorithm>

#include "panel/controls/HsvColor.h"
#include "platform/files/Resources.h"
#include "platform/sg/Actions.h"

namespace tonvaro::app {

namespace {

std::unique_ptr<sg::SpriteSheetCache>& cacheSlot() {
    static std::unique_ptr<sg::SpriteSheetCache> cache;
    return cache;
}

void addTo(sg::Node* parent, std::shared_ptr<sg::Node> child) {
    if (parent) parent->addChild(std::move(child));
}

}  // namespace

sg::SpriteSheetCache& sheets() {
    auto& cache = cacheSlot();
    if (!cache) loadSheets(files::resourceFolder(), 1);
    return *cache;
}

void loadSheets(const std::filesystem::path& folder, double scaleFactor) {
    auto& cache = cacheSlot();
    // Replaces the whole cache: a reference from an earlier sheets call dangles afterwards, and
    // sheets added to the old cache have to be added again.
    cache = std::make_unique<sg::SpriteSheetCache>(folder, scaleFactor);
    cache->addSheet("Tonvaro");
}

std::shared_ptr<sg::Node> makeNode() { return adopt(std::make_shared<sg::Node>()); }

sg::Color rgbColor(int red, int green, int blue) { return sg::Color::rgb8(red, green, blue); }
sg::Color rgbaColor(int red, int green, int blue, int alpha) { return sg::Color::rgb8(red, green, blue, alpha); }

sg::Color hsvColor(float hue, float saturation, float value) {
    const RgbComponents c = hsvToRgb(hue, saturation, value);
    return {c.red, c.green, c.blue, 1};
}

sg::Color brighterColor(const sg::Color& color, float k) {
    // A factor of 0 or less counts as 1 and leaves the channels as they are. With k = 2, a channel
    // of 0.5 becomes 1 - 0.5 / 2 = 0.75. A k below 1 darkens and can go below 0, hence the clamp.
    const double f = k > 0 ? k : 1.0;
    auto lift = [f](double c) { return std::clamp(1 - (1 - c) / f, 0.0, 1.0); };
    return {lift(color.r), lift(color.g), lift(color.b), color.a};
}

void showFrame(sg::Sprite& sprite, std::string_view frameName) {
    // An unknown name leaves the sprite with the frame it had, so a reused sprite keeps its old
    // picture.
    if (auto frame = sheets().frame(frameName)) sprite.setSpriteFrame(*frame);
}

std::shared_ptr<sg::Sprite> makeSprite(std::string_view frameName) {
    auto sprite = adopt(std::make_shared<sg::Sprite>());
    showFrame(*sprite, frameName);
    return sprite;
}

std::shared_ptr<sg::Label> tavLabel(std::string text, std::string fontName, double fontSize, sg::Node* parent,
                                    sg::Point position) {
    auto label = adopt(std::make_shared<sg::Label>(std::move(text), std::move(fontName), fontSize));
    label->setAnchorPoint({0.5, 0.5});
    label->setPosition(position);
    addTo(parent, label);
    return label;
}

std::shared_ptr<sg::Sprite> tavSprite(sg::Node* parent, std::string_view frameName, sg::Point position,
                                      sg::Point anchor) {
    auto sprite = makeSprite(frameName);
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(position);
    addTo(parent, sprite);
    return sprite;
}

std::shared_ptr<sg::Node> tavRect(sg::Node* parent, const sg::Color& color, sg::Point position, sg::Point anchor,
                                  sg::Size size) {
    auto node = makeNode();
    node->setContentSize(size);
    node->setAnchorPoint(anchor);
    node->setPosition(position);
    // The rectangle must stay the first child, because rectOf looks for it there.
    node->addChild(adopt(std::make_shared<sg::ColorRect>(color, size)));
    addTo(parent, node);
    return node;
}

sg::ColorRect* rectOf(sg::Node& node) {
    return node.children().empty() ? nullptr : dynamic_cast<sg::ColorRect*>(node.children().front().get());
}

std::shared_ptr<sg::GradientRect> tavGradient(sg::Node* parent, const sg::Color& start, const sg::Color& end,
                                              sg::Point position, sg::Point anchor, sg::Size size,
                                              sg::Point direction) {
    auto gradient = adopt(std::make_shared<sg::GradientRect>(start, end, direction, size));
    gradient->setAnchorPoint(anchor);
    gradient->setPosition(position);
    if (parent) parent->addChild(gradient);
    return gradient;
}

std::shared_ptr<sg::Sprite> tavSlice(sg::Node* parent, std::string_view frameName, sg::Point position,
                                     sg::Point anchor, sg::Size size) {
    auto sprite = tavSprite(parent, frameName, position, anchor);
    const sg::Size own = sprite->contentSize();
    // Width and height are decided separately, so one can be stretched while the other keeps the
    // frame's own size.
    sprite->setContentSize({size.width > 0 ? size.width : own.width, size.height > 0 ? size.height : own.height});
    return sprite;
}

void tavBlink(sg::Node& node, int count, double period) {
    using namespace sg::actions;
    node.setHidden(false);
    // Returning here also keeps the division by count below from seeing zero.
    if (count == 0) return;
    // Half a blink is spent hidden and half shown. A count of 3 in 0.6 seconds gives 0.1 for each
    // half, so three blinks fill the period; a negative count with period 0.4 gives 0.2 hidden and
    // 0.2 shown, repeated.
    const double half = std::max(0.0, count < 0 ? period / 2 : period / count / 2);
    const sg::Action once = sequence({hide(), wait(half), show(), wait(half)});
    if (count < 0)
        node.run(repeatForever(once));
    else
        node.run(sequence({repeat(once, count), show()}));
}

}  // namespace tonvaro::app
