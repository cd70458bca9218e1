#include "platform/sg/DrawContext.h"

#include <cmath>

#include "platform/sg/Node.h"

namespace tonvaro::sg {

DrawContext::DrawContext(cairo_t* cr, const Transform& sceneToDevice, double scaleFactor,
                         const cairo_region_t* damage)
    : cr_(cr), sceneToDevice_(sceneToDevice), nodeToDevice_(sceneToDevice), scaleFactor_(scaleFactor),
      damage_(damage), useCache_(damage != nullptr) {
    if (damage && cairo_region_num_rectangles(damage) == 1) {
        cairo_region_get_rectangle(damage, 0, &damageBox_);
        oneDamageBox_ = true;
    }
}

void DrawContext::drawNode(const Node& node) {
    if (node.hidden_ || node.alpha_ <= 0) return;
    if (useCache_ && !touchesDamage(node.cache_.subtreeBounds)) return;
    Transform savedTransform = nodeToDevice_;
    double savedAlpha = alpha_;
    nodeToDevice_ = nodeToDevice_ * node.nodeToParentTransform();
    alpha_ *= node.alpha_;
    node.draw(*this);
    nodeToDevice_ = savedTransform;
    alpha_ = savedAlpha;
}

void DrawContext::drawOwnContent(const Node& node) {
    if (useCache_ && !touchesDamage(node.cache_.ownBounds)) return;
    if (!useCache_ && node.drawBounds().isEmpty()) return;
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
    Rect device = sceneToDevice_.applyToRect(sceneBounds);
    // The bounds widened to whole pixels and one more on each side (as
    // below) meet the box exactly when the unwidened bounds come within a
    // pixel of it.
    if (oneDamageBox_) {
        const cairo_rectangle_int_t& b = damageBox_;
        return device.minX() < b.x + b.width + 1 && device.maxX() > b.x - 1 && device.minY() < b.y + b.height + 1 &&
               device.maxY() > b.y - 1;
    }
    int x0 = int(std::floor(device.minX())) - 1, y0 = int(std::floor(device.minY())) - 1;
    int x1 = int(std::ceil(device.maxX())) + 1, y1 = int(std::ceil(device.maxY())) + 1;
    cairo_rectangle_int_t r{x0, y0, x1 - x0, y1 - y0};
    return cairo_region_contains_rectangle(damage_, &r) != CAIRO_REGION_OVERLAP_OUT;
}

}  // namespace tonvaro::sg
