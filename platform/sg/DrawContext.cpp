/*
 * Walks the node tree, carrying the transform and opacity down to each node. drawNode() sets both
 * for one node, calls its draw() and puts them back, so siblings start from the same parent state.
 * Culling happens twice, first for the whole subtree and then for the node's own content.
 */
#include "platform/sg/DrawContext.h"

#include "platform/sg/Node.h"

namespace tonvaro::sg {

DrawContext::DrawContext(cairo_t* cr, const Transform& sceneToDevice, double scaleFactor,
                         std::optional<cairo_rectangle_int_t> damage)
    : cr_(cr), sceneToDevice_(sceneToDevice), nodeToDevice_(sceneToDevice), scaleFactor_(scaleFactor),
      damage_(damage) {}

void DrawContext::drawNode(const Node& node) {
    if (node.hidden_ || node.alpha_ <= 0) return;
    if (damage_ && !touchesDamage(node.cache_.subtreeBounds)) return;
    Transform savedTransform = nodeToDevice_;
    double savedAlpha = alpha_;
    // The right-hand factor applies first: node to parent, then parent to device.
    nodeToDevice_ = nodeToDevice_ * node.nodeToParentTransform();
    alpha_ *= node.alpha_;
    node.draw(*this);
    nodeToDevice_ = savedTransform;
    alpha_ = savedAlpha;
}

void DrawContext::drawOwnContent(const Node& node) {
    if (damage_ && !touchesDamage(node.cache_.ownBounds)) return;
    // Without a damaged box the cached bounds are not read, so a node outside the tree, such as a
    // clip's stencil, can be drawn too.
    if (!damage_ && node.drawBounds().isEmpty()) return;
    cairo_save(cr_);
    applyNodeMatrix();
    node.drawContent(*this);
    cairo_restore(cr_);
}

void DrawContext::applyNodeMatrix() const {
    cairo_matrix_t m = nodeToDevice_.toCairo();
    cairo_set_matrix(cr_, &m);
}

bool DrawContext::touchesDamage(const Rect& sceneBounds) const {
    if (sceneBounds.isEmpty()) return false;
    if (!damage_) return true;
    // The bounds are in scene points, so the scene's transform applies here, not the current
    // node's.
    const Rect device = sceneToDevice_.applyToRect(sceneBounds);
    // Antialiased edges reach a pixel beyond the bounds: a node counts when
    // its bounds come within a pixel of the box.
    const cairo_rectangle_int_t& b = *damage_;
    return device.minX() < b.x + b.width + 1 && device.maxX() > b.x - 1 && device.minY() < b.y + b.height + 1 &&
           device.maxY() > b.y - 1;
}

}  // namespace tonvaro::sg
