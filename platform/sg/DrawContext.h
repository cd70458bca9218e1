#pragma once

#include <optional>

#include <cairo.h>

#include "platform/sg/Geometry.h"
#include "platform/sg/Transform.h"

namespace tonvaro::sg {

class Node;

// One drawing pass over a tree: the cairo context, the transform from the
// current node's space to device pixels, the opacity accumulated down the
// tree, and the damaged box outside which subtrees are skipped.
class DrawContext {
public:
    // sceneToDevice maps scene points (y up) to pixels (y down). Without a
    // damaged box (in device pixels) everything is drawn.
    DrawContext(cairo_t* cr, const Transform& sceneToDevice, double scaleFactor,
                std::optional<cairo_rectangle_int_t> damage = std::nullopt);

    // Draws a node and its subtree, its parent's space being current.
    void drawNode(const Node& node);
    // Draws the current node's own content (called from Node::draw).
    void drawOwnContent(const Node& node);

    cairo_t* cairo() const { return cr_; }
    double alpha() const { return alpha_; }
    double scaleFactor() const { return scaleFactor_; }
    const Transform& nodeToDevice() const { return nodeToDevice_; }
    // Sets the cairo matrix to the current node's space.
    void applyNodeMatrix() const;
    // Whether a rectangle given in scene points needs drawing this pass.
    bool touchesDamage(const Rect& sceneBounds) const;

private:
    cairo_t* cr_;
    Transform sceneToDevice_;
    Transform nodeToDevice_;
    double scaleFactor_;
    std::optional<cairo_rectangle_int_t> damage_;
    double alpha_ = 1;
};

}  // namespace tonvaro::sg
