#pragma once

#include <memory>
#include <vector>

#include <cairo.h>

#include "platform/sg/Image.h"
#include "platform/sg/Transform.h"

namespace tonvaro::sg {

class Node;
class Scene;

// Draws a scene into an off-screen image of its pixel size, repainting only
// the damaged region: the last drawn bounds and the new bounds of every node
// that changed since the previous render. A frame where nothing changed
// draws nothing.
class SceneRenderer {
public:
    explicit SceneRenderer(std::shared_ptr<Scene> scene);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Brings the image up to date; returns whether anything was drawn.
    bool render();
    // Repaints everything at the next render.
    void invalidateAll() { repaintAll_ = true; }

    const Image& image() const { return image_; }
    const Scene& scene() const { return *scene_; }
    // The device-pixel rectangles repainted by the last render that drew.
    const cairo_region_t* lastDamage() const { return lastDamage_; }
    // Scene points (y up) to device pixels (y down).
    Transform sceneToDevice() const;

private:
    void collectDamage(Node& node, const Transform& parentToScene, bool parentMoved, cairo_region_t* damage);
    void addDamage(cairo_region_t* damage, const Rect& sceneBounds) const;
    void paint(const std::vector<cairo_rectangle_int_t>& boxes);
    void paintPass(cairo_t* cr, const cairo_rectangle_int_t& box);

    std::shared_ptr<Scene> scene_;
    Image image_;
    bool repaintAll_ = true;
    cairo_region_t* lastDamage_;
};

}  // namespace tonvaro::sg
