#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/sg/Color.h"
#include "platform/sg/Node.h"
#include "platform/sg/Sprite.h"

namespace tonvaro {

// A picture node that shows one sheet frame through an inner texture node
// (`sprite`), in one of three sizing modes:
//   0 natural: the frame at its own size; contentSize follows the frame's
//     untrimmed source size;
//   1 solid block: the 50-point "square.png" stretched to contentSize, flips
//     and rotation ignored (filled rectangles with a tint colour);
//   2 nine-slice: the frame stretched to contentSize, only the middle given
//     by the margins stretching.
// Every setter places the picture again at once. The node has no content box
// of its own: its frame is its position, its bounding box the inner
// picture's and the other children's.
class TAVSprite : public sg::Node {
public:
    enum Mode { kModeNatural = 0, kModeSolid = 1, kModeNineSlice = 2 };

    TAVSprite();

    // A new sprite showing the named frame of the shared cache.
    static std::shared_ptr<TAVSprite> spriteWithImageNamed(std::string_view frameName);

    // Takes the named frame from the shared cache (scales of the picture
    // reset, bounding box dropped). An unknown name keeps the picture.
    void setSpriteFrame(std::string_view frameName);
    void setSpriteFrameByName(std::string_view frameName) { setSpriteFrame(frameName); }

    sg::Sprite& sprite() const { return *sprite_; }

    int mode() const { return mode_; }
    void setMode(int mode);
    sg::Point anchorPoint() const { return sg::Node::anchorPoint(); }
    void setAnchorPoint(sg::Point anchor);
    sg::Size contentSize() const override { return contentSize_; }
    void setContentSize(sg::Size size) override;
    sg::Size sourceSize() const { return sourceSize_; }
    void setSourceSize(sg::Size size);
    sg::Point spriteOffset() const { return spriteOffset_; }
    void setSpriteOffset(sg::Point offset);
    bool textureRotated() const { return textureRotated_; }
    void setTextureRotated(bool rotated);
    bool flipX() const { return flipX_; }
    void setFlipX(bool flip);
    bool flipY() const { return flipY_; }
    void setFlipY(bool flip);
    // Nine-slice margins as fractions (0 to 0.5) of the frame's width and height.
    double marginHorizontal() const { return marginHorizontal_; }
    void setMarginHorizontal(double margin);
    double marginVertical() const { return marginVertical_; }
    void setMarginVertical(double margin);

    sg::Color color() const { return color_; }
    void setColor(const sg::Color& color);
    double opacity() const { return alpha(); }
    void setOpacity(double opacity) { setAlpha(opacity); }
    double scaleX() const { return xScale(); }
    void setScaleX(double scale) { setXScale(scale); }
    double scaleY() const { return yScale(); }
    void setScaleY(double scale) { setYScale(scale); }
    bool visible() const { return !isHidden(); }
    void setVisible(bool visible) { setHidden(!visible); }

    // The accumulated frame of the node and its children in the parent's
    // space, computed on first use and cached until the content changes; it
    // follows the node's position without being computed again.
    sg::Rect boundingBox();
    // The inner picture's frame in this node's space.
    sg::Rect frame() const { return sprite_->frame(); }

    // Children other than the inner picture: none gives an empty optional.
    std::optional<std::vector<std::shared_ptr<sg::Node>>> children() const;
    // Removes every child but the inner picture.
    void removeAllChildren() override;
    // Whether the node or its inner picture runs an action.
    bool hasActions() const;

    // No content box of its own (see the class comment).
    sg::Rect contentRect() const override { return {}; }

    // Places the inner picture from mode, anchor, sizes, offset, flips and rotation.
    void reposition();

private:
    friend class TAVCache;
    // Drops the cached bounding box.
    void dropBoundingBox() { boundingBox_.reset(); }

    std::shared_ptr<sg::Sprite> sprite_;
    sg::Color color_ = sg::Color::white();
    std::optional<sg::Rect> boundingBox_;  // relative to the position
    bool flipX_ = false;
    bool flipY_ = false;
    bool textureRotated_ = false;
    double marginHorizontal_ = 0;
    double marginVertical_ = 0;
    int mode_ = kModeNatural;
    sg::Size contentSize_;
    sg::Size sourceSize_;
    sg::Point spriteOffset_;
};

}  // namespace tonvaro
