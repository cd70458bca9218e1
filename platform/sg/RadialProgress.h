#pragma once

#include <memory>

#include "platform/sg/Node.h"
#include "platform/sg/Sprite.h"

namespace tonvaro::sg {

// Shows a sprite's picture wiped radially: a wedge from 12 o'clock covering
// `percentage` of the full turn, clockwise (mirror the node with a negative
// x scale to grow it counter-clockwise). Value rings of the knobs.
class RadialProgress : public Node {
public:
    explicit RadialProgress(std::shared_ptr<Sprite> sprite);

    Sprite& sprite() const { return *sprite_; }
    double percentage() const { return percentage_; }
    void setPercentage(double percentage);
    // Tints the picture.
    void setColor(const Color& color);

    Size contentSize() const override { return sprite_->contentSize(); }
    Rect drawBounds() const override { return contentRect(); }
    void drawContent(DrawContext& context) const override;

private:
    std::shared_ptr<Sprite> sprite_;
    double percentage_ = 0;
};

}  // namespace tonvaro::sg
