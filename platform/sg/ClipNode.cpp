/*
 * Limits a node's children to a rectangle, a stencil or both. The rectangle becomes a cairo clip,
 * and the stencil's mask is then sized from that clip, so the rectangle has to be applied first.
 * Saving and restoring the cairo state around the drawing ends the clip with this node.
 */
#include "platform/sg/ClipNode.h"

#include <cmath>

#include "platform/sg/DrawContext.h"

namespace tonvaro::sg {

void ClipNode::setClipRectangle(std::optional<Rect> rect) {
    if (rect == rect_) return;
    rect_ = rect;
    setNeedsLayout();
}

void ClipNode::setStencil(std::shared_ptr<Node> stencil, std::optional<double> alphaThreshold) {
    stencil_ = std::move(stencil);
    threshold_ = alphaThreshold;
    setNeedsLayout();
}

void ClipNode::draw(DrawContext& context) const {
    cairo_t* cr = context.cairo();
    cairo_save(cr);
    if (rect_) {
        context.applyNodeMatrix();
        cairo_rectangle(cr, rect_->minX(), rect_->minY(), rect_->size.width, rect_->size.height);
        // Cairo already holds the path in device space, so this reset does not move it and a
        // rotated rectangle still clips as rotated.
        cairo_identity_matrix(cr);
        cairo_clip(cr);
    }
    if (stencil_)
        drawMasked(context);
    else
        Node::draw(context);
    cairo_restore(cr);
}

// Draws the children into a group and the stencil into an alpha mask of the
// area being drawn, then paints the group through the mask.
void ClipNode::drawMasked(DrawContext& context) const {
    cairo_t* cr = context.cairo();
    cairo_identity_matrix(cr);
    double x0, y0, x1, y1;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    // Rounded outwards to whole pixels: extents from 10.2 to 20.5 give left 10 and width 11.
    int left = int(std::floor(x0)), top = int(std::floor(y0));
    int width = int(std::ceil(x1)) - left, height = int(std::ceil(y1)) - top;
    if (width <= 0 || height <= 0) return;

    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_t* maskCr = cairo_create(mask);
    // Device pixel (left, top) lands on the mask's (0, 0). Opacity restarts at 1 in this context,
    // so the ancestors' opacity reaches the children only and is not applied twice.
    DrawContext maskContext(maskCr, Transform::translation(-left, -top) * context.nodeToDevice(),
                            context.scaleFactor());
    maskContext.drawNode(*stencil_);
    cairo_destroy(maskCr);
    if (threshold_) {
        cairo_surface_flush(mask);
        unsigned char* data = cairo_image_surface_get_data(mask);
        int stride = cairo_image_surface_get_stride(mask);
        // A threshold of 0.5 gives 128, so alpha 129 shows the children and 128 hides them.
        auto limit = int(std::lround(*threshold_ * 255));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) data[y * stride + x] = data[y * stride + x] > limit ? 255 : 0;
        cairo_surface_mark_dirty(mask);
    }

    cairo_push_group(cr);
    Node::draw(context);
    cairo_pop_group_to_source(cr);
    cairo_identity_matrix(cr);
    cairo_mask_surface(cr, mask, left, top);
    cairo_surface_destroy(mask);
}

}  // namespace tonvaro::sg
