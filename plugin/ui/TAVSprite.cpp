/*
 * Shows one sheet frame through an inner sprite: at natural size, stretched as a solid block or as
 * a nine-slice. The cache hands in texture, size, offset, source size and rotation. The setters
 * for placement store their value and call reposition, which works out the inner sprite's
 * rotation, scale and position afresh from what is stored. Margins and colour go straight to the
 * inner sprite.
 */
#include "plugin/ui/TAVSprite.h"

#include <algorithm>
#include <numbers>

#include "plugin/ui/TAVCache.h"

namespace tonvaro {

namespace {

// Side of the "square.png" frame that solid blocks stretch.
constexpr double kSolidFrameSide = 50;

// A picture without size keeps scale 1 instead of dividing by zero.
double ratio(double wanted, double have) { return have > 0 ? wanted / have : 1; }

}  // namespace

TAVSprite::TAVSprite() : sprite_(std::make_shared<sg::Sprite>()) {
    sprite_->setColorBlendFactor(1);
    // Corners of a nine-slice keep their size while the inner scale stretches the middle.
    sprite_->setSliceScaling(sg::Sprite::SliceScaling::ByScale);
    sg::Node::addChild(sprite_);
    sg::Node::setAnchorPoint({0.5, 0.5});
}

std::shared_ptr<TAVSprite> TAVSprite::spriteWithImageNamed(std::string_view frameName) {
    auto sprite = std::make_shared<TAVSprite>();
    TAVCache::sharedInstance().setSpriteFrame(*sprite, frameName);
    sprite->reposition();
    return sprite;
}

void TAVSprite::setSpriteFrame(std::string_view frameName) {
    sprite_->setScale(1, 1);
    dropBoundingBox();
    TAVCache::sharedInstance().setSpriteFrame(*this, frameName);
    // Needed even for an unknown name, which leaves the old frame in place: this restores the
    // scale that was reset above.
    reposition();
}

void TAVSprite::setMode(int mode) {
    mode_ = mode;
    reposition();
}

void TAVSprite::setAnchorPoint(sg::Point anchor) {
    sg::Node::setAnchorPoint(anchor);
    reposition();
}

void TAVSprite::setContentSize(sg::Size size) {
    contentSize_ = size;
    dropBoundingBox();
    reposition();
}

void TAVSprite::setSourceSize(sg::Size size) {
    sourceSize_ = size;
    reposition();
}

void TAVSprite::setSpriteOffset(sg::Point offset) {
    spriteOffset_ = offset;
    reposition();
}

void TAVSprite::setTextureRotated(bool rotated) {
    textureRotated_ = rotated;
    reposition();
}

void TAVSprite::setFlipX(bool flip) {
    flipX_ = flip;
    reposition();
}

void TAVSprite::setFlipY(bool flip) {
    flipY_ = flip;
    reposition();
}

void TAVSprite::setMarginHorizontal(double margin) {
    marginHorizontal_ = std::clamp(margin, 0.0, 0.5);
    // The margin is a fraction taken off both sides: 0.3 leaves a centre of 0.4, and 0.5 leaves
    // none.
    sprite_->setCenterRect({marginHorizontal_, marginVertical_, 1 - 2 * marginHorizontal_, 1 - 2 * marginVertical_});
}

void TAVSprite::setMarginVertical(double margin) {
    marginVertical_ = std::clamp(margin, 0.0, 0.5);
    sprite_->setCenterRect({marginHorizontal_, marginVertical_, 1 - 2 * marginHorizontal_, 1 - 2 * marginVertical_});
}

void TAVSprite::setColor(const sg::Color& color) {
    color_ = color;
    sprite_->setColor(color);
}

void TAVSprite::reposition() {
    // A rotated frame lies turned in the sheet: its local y axis shows
    // horizontally, so flipX mirrors it through the y scale.
    bool mirrorLocalX = textureRotated_ ? flipY_ : flipX_;
    bool mirrorLocalY = textureRotated_ ? flipX_ : flipY_;
    double rotation = textureRotated_ ? std::numbers::pi / 2 : 0;
    double xScale = mirrorLocalX ? -1 : 1;
    double yScale = mirrorLocalY ? -1 : 1;
    // A mirrored trimmed picture sits mirrored about the untrimmed centre.
    sg::Point offset{flipX_ ? -spriteOffset_.x : spriteOffset_.x, flipY_ ? -spriteOffset_.y : spriteOffset_.y};
    sg::Size reference = sourceSize_;
    if (mode_ == kModeSolid) {
        rotation = 0;
        // Turn and flips are dropped here: a size of 100 by 20 scales the square by 2 and 0.4.
        xScale = contentSize_.width / kSolidFrameSide;
        yScale = contentSize_.height / kSolidFrameSide;
        offset = spriteOffset_;
        reference = contentSize_;
    } else if (mode_ == kModeNineSlice) {
        // Scaled so that the drawn picture is exactly contentSize, turned or not.
        sg::Size picture = sprite_->contentSize();
        // Multiplying keeps the mirror's sign. A turned picture 10 wide and 20 high, wanted 100 by
        // 30, scales by 30 / 10 = 3 and 100 / 20 = 5, as its height shows horizontally.
        xScale *= ratio(textureRotated_ ? contentSize_.height : contentSize_.width, picture.width);
        yScale *= ratio(textureRotated_ ? contentSize_.width : contentSize_.height, picture.height);
        reference = contentSize_;
    }
    sg::Point anchor = anchorPoint();
    sprite_->setZRotation(rotation);
    sprite_->setScale(xScale, yScale);
    // Anchor (0.5, 0.5) leaves just the offset; anchor (0, 0) with a reference of 100 by 20 adds
    // (50, 10) to it.
    sprite_->setPosition({(0.5 - anchor.x) * reference.width + offset.x, (0.5 - anchor.y) * reference.height + offset.y});
}

sg::Rect TAVSprite::boundingBox() {
    sg::Point position = this->position();
    if (!boundingBox_) {
        sg::Rect box = accumulatedFrame();
        // Kept relative to the position, so moving the sprite needs no new measurement: origin
        // (90, 40) at position (100, 50) is stored as (-10, -10).
        boundingBox_ = sg::Rect{box.origin - position, box.size};
    }
    return {position + boundingBox_->origin, boundingBox_->size};
}

// Leaves out the inner sprite and answers nullopt, not an empty list, when nothing else is there.
// The list is a copy, so removeAllChildren can remove nodes while walking it.
std::optional<std::vector<std::shared_ptr<sg::Node>>> TAVSprite::children() const {
    std::vector<std::shared_ptr<sg::Node>> others;
    for (const auto& child : sg::Node::children())
        if (child != sprite_) others.push_back(child);
    if (others.empty()) return std::nullopt;
    return others;
}

void TAVSprite::removeAllChildren() {
    if (auto others = children())
        for (const auto& child : *others) removeChild(*child);
    dropBoundingBox();
}

bool TAVSprite::hasActions() const { return sg::Node::hasActions() || sprite_->hasActions(); }

}  // namespace tonvaro
