#pragma once

#include <memory>
#include <optional>

#include "platform/sg/Node.h"

namespace tonvaro::sg {

// Shows its children only inside a rectangle of its own space (the fast
// path, for lists and the screen's glass), or only where a stencil node
// (drawn in this node's space but not a child) is opaque enough. The stencil
// is not part of the tree, so after changing it call setNeedsDisplay() here.
class ClipNode : public Node {
public:
    void setClipRectangle(std::optional<Rect> rect);
    // A stencil with no threshold masks softly by its alpha; with one, shows
    // the children where the stencil's alpha is above the threshold.
    void setStencil(std::shared_ptr<Node> stencil, std::optional<double> alphaThreshold = std::nullopt);

    const Rect* clipRect() const override { return rect_ ? &*rect_ : nullptr; }
    const std::shared_ptr<Node>& stencil() const { return stencil_; }
    void draw(DrawContext& context) const override;

private:
    void drawMasked(DrawContext& context) const;

    std::optional<Rect> rect_;
    std::shared_ptr<Node> stencil_;
    std::optional<double> threshold_;
};

}  // namespace tonvaro::sg
