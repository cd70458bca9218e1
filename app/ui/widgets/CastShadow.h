#pragma once

#include <memory>

#include "platform/sg/Geometry.h"
#include "platform/sg/Node.h"
#include "platform/sg/Sprite.h"

namespace tonvaro {

// Draws a sibling sprite's picture again, moved by an offset and faint: the
// shadow an LCD's digits cast. Placed just before the sprite in drawing
// order; draws nothing while the sprite is hidden. Call refresh() after the
// sprite or the offset changed.
class CastShadow : public sg::Node {
public:
    static constexpr double kOpacity = 0.1;

    explicit CastShadow(std::shared_ptr<sg::Sprite> caster);

    sg::Point offset() const { return offset_; }
    void setOffset(sg::Point offset);
    void refresh() { setNeedsDisplay(); }

    sg::Rect drawBounds() const override;
    void drawContent(sg::DrawContext& context) const override;

private:
    std::shared_ptr<sg::Sprite> caster_;
    sg::Point offset_;
};

}  // namespace tonvaro
