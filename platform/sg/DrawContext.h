#pragma once

#include <cairo.h>

#include "platform/sg/Geometry.h"
#include "platform/sg/Transform.h"

namespace tonvaro::sg {

class Node;

// One drawing pass over a tree: the cairo context, the transform from the
// current node's space to device pixels, the opacity accumulated down the
// tree, and the damaged region outside which subtrees are skipped.
class DrawContext {
public:
    // sceneToDevice maps scene points (y up) to pixels (y down). A null
    // region draws everything.
    DrawContext(cairo_t* cr, const Transform& sceneToDevice, double scaleFactor,
                const cairo_region_t* damage = nullptr);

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
    const cairo_region_t* damage_;
    // The damage when it is one rectangle (a repaint pass is): a node is
    // tested against it directly instead of through the region.
    cairo_rectangle_int_t damageBox_{};
    bool oneDamageBox_ = false;
    double alpha_ = 1;
    bool useCache_;
};

}  // namespace tonvaro::sg
