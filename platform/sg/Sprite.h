#pragma once

#include <memory>
#include <optional>

#include "platform/sg/BlendMode.h"
#include "platform/sg/Color.h"
#include "platform/sg/Node.h"
#include "platform/sg/PieceComposite.h"
#include "platform/sg/SpriteFrame.h"

namespace tonvaro::sg {

// A picture node: shows a sprite frame in its content box (anchor (0.5, 0.5)
// by default), tinted, blended, flipped, stretched or nine-sliced.
class Sprite : public Node {
public:
    // How a nine-slice sprite treats its own scale.
    enum class SliceScaling {
        BySize,   // the node's scale scales the whole picture, corners too
        ByScale,  // the node's scale stretches only the middle; corners keep their size
    };

    Sprite();
    explicit Sprite(SpriteFrame frame);

    const std::optional<SpriteFrame>& spriteFrame() const { return frame_; }
    // A new frame, or none to show nothing; the size follows the frame's
    // untrimmed size unless one was set.
    void setSpriteFrame(std::optional<SpriteFrame> frame);

    // The size set with setContentSize, else the frame's untrimmed size.
    Size contentSize() const override;
    void setContentSize(Size size) override;
    // Back to the frame's own size.
    void useNaturalSize();

    // Tint: the picture's colour is multiplied by the tint colour, mixed in
    // by the blend factor (1 by default, so white shows the picture as is).
    Color color() const { return color_; }
    void setColor(const Color& color);
    double colorBlendFactor() const { return blendFactor_; }
    void setColorBlendFactor(double factor);

    BlendMode blendMode() const { return blendMode_; }
    void setBlendMode(BlendMode mode);
    bool flipX() const { return flipX_; }
    bool flipY() const { return flipY_; }
    void setFlipX(bool flip);
    void setFlipY(bool flip);

    // Nine-slice: the stretchable middle of the picture in unit coordinates
    // (y up); the default (0, 0, 1, 1) stretches the picture as a whole.
    Rect centerRect() const { return centerRect_; }
    void setCenterRect(const Rect& unitRect);
    SliceScaling sliceScaling() const { return sliceScaling_; }
    void setSliceScaling(SliceScaling scaling);

    // Draws the picture into a node-space rectangle with this sprite's tint,
    // blending and slicing (also used by nodes that show a sprite's picture).
    void drawPicture(cairo_t* cr, double alpha, const Rect& into) const;

    Rect drawBounds() const override { return contentRect(); }
    void drawContent(DrawContext& context) const override;

private:
    bool isSliced() const { return centerRect_ != Rect{0, 0, 1, 1}; }
    cairo_surface_t* source() const;
    void drawPiece(cairo_t* cr, cairo_surface_t* source, const Rect& from, const Rect& into, double alpha) const;
    void drawStretched(cairo_t* cr, cairo_surface_t* source, const Rect& box, double alpha) const;
    void drawSliced(cairo_t* cr, cairo_surface_t* source, const Rect& box, double alpha) const;
    void dropTintCache() {
        tinted_.reset();
        composite_.clear();
    }

    std::optional<SpriteFrame> frame_;
    std::optional<Size> size_;
    Color color_ = Color::white();
    double blendFactor_ = 1;
    BlendMode blendMode_ = BlendMode::Alpha;
    bool flipX_ = false;
    bool flipY_ = false;
    Rect centerRect_{0, 0, 1, 1};
    SliceScaling sliceScaling_ = SliceScaling::BySize;
    mutable std::shared_ptr<cairo_surface_t> tinted_;
    mutable PieceComposite composite_;
};

}  // namespace tonvaro::sg
