/*
 * Draws a sprite frame into a node-space box, tinted, flipped, and either stretched whole or cut
 * into nine slices. drawPicture() gets the pixels from source(), sets up the flip and blend mode,
 * and hands over to drawStretched() or drawSliced(); both end in drawPiece(), which maps one part
 * of the picture onto one rectangle. The tinted copy and the piece composites are caches filled
 * during const drawing, so setters that change the pixels must drop them. Setters that can change
 * the box ask for layout, the others only for display.
 */
#include "platform/sg/Sprite.h"

#include <algorithm>
#include <cmath>

#include "platform/sg/DrawContext.h"
#include "platform/sg/TintedPictures.h"

namespace tonvaro::sg {

namespace {

bool isNeutralTint(const Color& c, double factor) {
    // A factor of zero or less mixes no tint in, and opaque white multiplies by one, so the
    // untinted pixels can be used directly.
    return factor <= 0 || (c.r == 1 && c.g == 1 && c.b == 1 && c.a == 1);
}

// Panels set the frame they show on every frame; the same picture again
// changes nothing and must not cost a repaint.
bool sameFrame(const std::optional<SpriteFrame>& a, const std::optional<SpriteFrame>& b) {
    if (!a || !b) return !a && !b;
    return a->texture == b->texture && a->pixelRect == b->pixelRect && a->rotated == b->rotated &&
           a->offset == b->offset && a->sourceSize == b->sourceSize;
}

}  // namespace

Sprite::Sprite() { setAnchorPoint({0.5, 0.5}); }

Sprite::Sprite(SpriteFrame frame) : Sprite() { setSpriteFrame(std::move(frame)); }

void Sprite::setSpriteFrame(std::optional<SpriteFrame> frame) {
    if (sameFrame(frame, frame_)) return;
    frame_ = std::move(frame);
    // Cuts the region out of the texture now, so that drawing finds it ready in the frame.
    if (frame_) frame_->regionSurface();
    // Both caches were made from the old frame's pixels, scale and rotation.
    dropTintCache();
    setNeedsLayout();
}

Size Sprite::contentSize() const {
    // An explicit size wins over the frame's, and it stays in force when the frame is replaced.
    if (size_) return *size_;
    return frame_ ? frame_->sourceSize : Size{};
}

void Sprite::setContentSize(Size size) {
    if (size_ && *size_ == size) return;
    size_ = size;
    setNeedsLayout();
}

void Sprite::useNaturalSize() {
    if (!size_) return;
    size_.reset();
    setNeedsLayout();
}

void Sprite::setColor(const Color& color) {
    if (color == color_) return;
    color_ = color;
    dropTintCache();
    setNeedsDisplay();
}

void Sprite::setColorBlendFactor(double factor) {
    if (factor == blendFactor_) return;
    blendFactor_ = factor;
    dropTintCache();
    setNeedsDisplay();
}

void Sprite::setBlendMode(BlendMode mode) {
    if (blendMode_ == mode) return;
    blendMode_ = mode;
    setNeedsDisplay();
}

void Sprite::setFlipX(bool flip) {
    if (flipX_ == flip) return;
    flipX_ = flip;
    // Flipping mirrors the picture within its own box, so the bounds stay the same and a redraw is
    // enough.
    setNeedsDisplay();
}

void Sprite::setFlipY(bool flip) {
    if (flipY_ == flip) return;
    flipY_ = flip;
    setNeedsDisplay();
}

void Sprite::setCenterRect(const Rect& unitRect) {
    if (centerRect_ == unitRect) return;
    centerRect_ = unitRect;
    setNeedsDisplay();
}

void Sprite::setSliceScaling(SliceScaling scaling) {
    if (sliceScaling_ == scaling) return;
    sliceScaling_ = scaling;
    setNeedsDisplay();
}

cairo_surface_t* Sprite::source() const {
    if (!frame_) return nullptr;
    cairo_surface_t* region = frame_->regionSurface();
    if (!region || isNeutralTint(color_, blendFactor_)) return region;
    // The tinted copy is made at the first draw that needs it and kept until the frame, colour or
    // blend factor changes.
    if (!tinted_) tinted_ = TintedPictures::shared().tinted(region, color_, blendFactor_);
    return tinted_.get();
}

void Sprite::drawContent(DrawContext& context) const { drawPicture(context.cairo(), context.alpha(), contentRect()); }

void Sprite::drawPicture(cairo_t* cr, double alpha, const Rect& into) const {
    cairo_surface_t* src = source();
    if (!src || into.isEmpty()) return;
    cairo_save(cr);
    if (flipX_ || flipY_) {
        // Mirrors about the centre of the box: a point 3 to the right of the middle lands 3 to the
        // left, and the box covers itself.
        cairo_translate(cr, into.midX(), into.midY());
        cairo_scale(cr, flipX_ ? -1 : 1, flipY_ ? -1 : 1);
        cairo_translate(cr, -into.midX(), -into.midY());
    }
    cairo_set_operator(cr, cairoOperator(blendMode_));
    if (isSliced())
        drawSliced(cr, src, into, alpha);
    else
        drawStretched(cr, src, into, alpha);
    cairo_restore(cr);
}

// The untrimmed picture fills the box; the trimmed part sits at its offset.
void Sprite::drawStretched(cairo_t* cr, cairo_surface_t* src, const Rect& box, double alpha) const {
    // The offset runs from the centre of the untrimmed picture to the centre of the trimmed part,
    // and scales with the box. A picture 100 wide in a box of 200 has sx = 2, so an offset of 5
    // puts the part 10 right of the middle.
    Size source = frame_->sourceSize, trimmed = frame_->trimmedSize();
    double sx = source.width > 0 ? box.size.width / source.width : 1;
    double sy = source.height > 0 ? box.size.height / source.height : 1;
    Size drawn{trimmed.width * sx, trimmed.height * sy};
    Point centre{box.midX() + frame_->offset.x * sx, box.midY() + frame_->offset.y * sy};
    Rect into{centre.x - drawn.width / 2, centre.y - drawn.height / 2, drawn.width, drawn.height};
    drawPiece(cr, src, Rect{{0, 0}, trimmed}, into, alpha);
}

// Corners keep their size, edges stretch one way, the middle both ways. The
// pieces are added into a group so that their antialiased seams close up.
void Sprite::drawSliced(cairo_t* cr, cairo_surface_t* src, const Rect& box, double alpha) const {
    Size pic = frame_->trimmedSize();
    Rect c = centerRect_;
    double left = c.minX() * pic.width, right = (1 - c.maxX()) * pic.width;
    double bottom = c.minY() * pic.height, top = (1 - c.maxY()) * pic.height;
    double kx = 1, ky = 1;
    if (sliceScaling_ == SliceScaling::ByScale) {
        // The node's scale is divided out in advance: a corner 10 wide under a scale of 2 is laid
        // out 5 wide and appears as 10. A zero scale counts as 1 to avoid dividing by it.
        kx = std::abs(xScale()) > 0 ? std::abs(xScale()) : 1;
        ky = std::abs(yScale()) > 0 ? std::abs(yScale()) : 1;
    }
    double L = left / kx, R = right / kx, B = bottom / ky, T = top / ky;
    // Corners too large for the box shrink in proportion until they just meet. With 10 on each
    // side and a box of 15, f is 0.75 and each becomes 7.5, leaving no middle.
    if (L + R > box.size.width) {
        double f = box.size.width / (L + R);
        L *= f;
        R *= f;
    }
    if (B + T > box.size.height) {
        double f = box.size.height / (B + T);
        B *= f;
        T *= f;
    }
    const double fromX[4] = {0, left, pic.width - right, pic.width};
    const double fromY[4] = {0, bottom, pic.height - top, pic.height};
    const double toX[4] = {box.minX(), box.minX() + L, box.maxX() - R, box.maxX()};
    const double toY[4] = {box.minY(), box.minY() + B, box.maxY() - T, box.maxY()};

    cairo_save(cr);
    cairo_rectangle(cr, box.minX(), box.minY(), box.size.width, box.size.height);
    // The clip also limits how large a surface the group below needs.
    cairo_clip(cr);
    cairo_push_group(cr);
    // Where two pieces each cover half of an edge pixel, adding gives 0.5 + 0.5 = 1, while
    // painting one over the other would give 0.75 and show a seam.
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            Rect from{fromX[i], fromY[j], fromX[i + 1] - fromX[i], fromY[j + 1] - fromY[j]};
            Rect into{toX[i], toY[j], toX[i + 1] - toX[i], toY[j + 1] - toY[j]};
            // Pieces are drawn at full opacity because the alpha is applied once, to the finished
            // group. Empty ones are skipped, which also keeps drawPiece() from dividing by a zero
            // size.
            if (!from.isEmpty() && !into.isEmpty()) drawPiece(cr, src, from, into, 1);
        }
    }
    cairo_pop_group_to_source(cr);
    cairo_set_operator(cr, cairoOperator(blendMode_));
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

// Draws part of the picture (picture points, y up from its lower-left
// corner) into a node-space rectangle. The part is read from its own
// sub-surface so that smoothing at its edges never picks up the pixels of
// the neighbouring slice.
void Sprite::drawPiece(cairo_t* cr, cairo_surface_t* src, const Rect& from, const Rect& into, double alpha) const {
    double s = frame_->texture ? frame_->texture->scale() : 1;
    double pictureHeight = frame_->trimmedSize().height;
    double ax = from.size.width / into.size.width, ay = from.size.height / into.size.height;
    // Maps into back onto from: with from spanning x 10 to 20 and into spanning 0 to 40, ax is
    // 0.25 and node x 40 reads picture x 20.
    Transform nodeToPicture(ax, 0, 0, ay, from.minX() - into.minX() * ax, from.minY() - into.minY() * ay);
    // Pictures are stored y down; a rotated one lies turned clockwise.
    Transform pictureToPixels = frame_->rotated ? Transform(0, s, s, 0, 0, 0)
                                                : Transform(s, 0, 0, -s, 0, pictureHeight * s);
    Rect pixels = pictureToPixels.applyToRect(from);
    // The frame's scale and rotation also shape the result but are not in the key, so
    // setSpriteFrame() has to clear composite_.
    PieceComposite::Key key;
    cairo_get_matrix(cr, &key.userToDevice);
    key.from = from;
    key.into = into;
    key.alpha = alpha;
    key.source = src;
    composite_.paint(cr, key, cairo_get_operator(cr), [&](cairo_t* target, double fade) {
        double x = std::round(pixels.minX()), y = std::round(pixels.minY());
        const double width = std::round(pixels.maxX()) - x, height = std::round(pixels.maxY()) - y;
        // A piece that is the whole picture is read from it directly: a
        // sub-surface smoothed at its edges is copied out on every drawing.
        const bool whole = x == 0 && y == 0 && width == cairo_image_surface_get_width(src) &&
                           height == cairo_image_surface_get_height(src);
        cairo_surface_t* piece =
            whole ? cairo_surface_reference(src) : cairo_surface_create_for_rectangle(src, x, y, width, height);
        // A cairo pattern matrix goes from user space to pattern space. Read from the right: node
        // to picture, picture to pixels, then pixels relative to the piece's corner.
        cairo_matrix_t m = (Transform::translation(-x, -y) * pictureToPixels * nodeToPicture).toCairo();
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(piece);
        cairo_pattern_set_matrix(pattern, &m);
        // Repeats the border pixels outwards, so that smoothing does not fade the edges into
        // transparency.
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        cairo_rectangle(target, into.minX(), into.minY(), into.size.width, into.size.height);
        cairo_clip(target);
        cairo_set_source(target, pattern);
        cairo_paint_with_alpha(target, fade);
        // The target holds its own reference to the pattern, and the pattern one to the piece, so
        // these calls only give up ours.
        cairo_pattern_destroy(pattern);
        cairo_surface_destroy(piece);
    });
}

}  // namespace tonvaro::sg
