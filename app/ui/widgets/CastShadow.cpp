/*
 * Draws the caster's picture a second time under the caster's own transform plus an offset, so the
 * node must share the caster's parent.
 */
#include "app/ui/widgets/CastShadow.h"

#include "platform/sg/DrawContext.h"
#include "platform/sg/Transform.h"

namespace tonvaro {

CastShadow::CastShadow(std::shared_ptr<sg::Sprite> caster) : caster_(std::move(caster)) {}

void CastShadow::setOffset(sg::Point offset) {
    if (offset == offset_) return;
    offset_ = offset;
    setNeedsDisplay();
}

sg::Rect CastShadow::drawBounds() const {
    if (caster_->isHidden()) return {};
    // Must match the transform in drawContent, or the bounds no longer cover the picture.
    const sg::Transform t = sg::Transform::translation(offset_.x, offset_.y) * caster_->nodeToParentTransform();
    return t.applyToRect(caster_->contentRect());
}

void CastShadow::drawContent(sg::DrawContext& context) const {
    if (caster_->isHidden()) return;
    cairo_t* cr = context.cairo();
    const sg::Transform t = sg::Transform::translation(offset_.x, offset_.y) * caster_->nodeToParentTransform();
    const cairo_matrix_t m = t.toCairo();
    cairo_transform(cr, &m);
    // The factors multiply: a caster at alpha 0.5 in a full context draws at 0.05.
    caster_->drawPicture(cr, context.alpha() * caster_->alpha() * kOpacity, caster_->contentRect());
}

}  // namespace tonvaro
