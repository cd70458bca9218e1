#include "platform/sg/SceneRenderer.h"

#include <cmath>

#include "platform/sg/DamageBoxes.h"
#include "platform/sg/DrawContext.h"
#include "platform/sg/Scene.h"

namespace tonvaro::sg {

namespace {
// Above this share of the image, one full repaint is cheaper than many clips.
constexpr double kFullRepaintShare = 0.6;
// Above this many damaged rectangles, their bounding box is repainted instead.
constexpr int kMaxPasses = 32;

int64_t regionArea(const cairo_region_t* region) {
    int64_t area = 0;
    for (int i = 0, n = cairo_region_num_rectangles(region); i < n; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(region, i, &r);
        area += int64_t(r.width) * r.height;
    }
    return area;
}
}  // namespace

SceneRenderer::SceneRenderer(std::shared_ptr<Scene> scene)
    : scene_(std::move(scene)),
      image_(int(std::lround(scene_->pixelSize().width)), int(std::lround(scene_->pixelSize().height))),
      lastDamage_(cairo_region_create()) {}

SceneRenderer::~SceneRenderer() { cairo_region_destroy(lastDamage_); }

Transform SceneRenderer::sceneToDevice() const {
    double k = scene_->scaleFactor();
    return {k, 0, 0, -k, 0, scene_->size().height * k};
}

bool SceneRenderer::render() {
    if (!repaintAll_ && !scene_->needsRedraw()) return false;
    cairo_region_t* damage = cairo_region_create();
    collectDamage(*scene_, Transform(), false, damage);
    cairo_rectangle_int_t whole{0, 0, image_.width(), image_.height()};
    cairo_region_intersect_rectangle(damage, &whole);
    if (repaintAll_ || regionArea(damage) > kFullRepaintShare * whole.width * whole.height) {
        cairo_region_destroy(damage);
        damage = cairo_region_create_rectangle(&whole);
        repaintAll_ = false;
    }
    std::vector<cairo_rectangle_int_t> boxes = damageBoxes(damage);
    if (boxes.size() > std::size_t(kMaxPasses)) {
        // Past many passes, one over their bounding box is cheaper.
        cairo_rectangle_int_t box;
        cairo_region_get_extents(damage, &box);
        boxes = {box};
    }
    cairo_region_destroy(damage);
    if (boxes.empty()) return false;
    // The boxes become the damage, so that every node a pass clears is
    // drawn again and the view copies all of it.
    paint(boxes);
    cairo_region_destroy(lastDamage_);
    lastDamage_ = cairo_region_create_rectangles(boxes.data(), int(boxes.size()));
    return true;
}

// Refreshes the cached scene bounds of every changed node and adds to the
// damage what each changed node covered before and covers now. Unchanged
// subtrees are skipped; a moved node recomputes its whole subtree.
void SceneRenderer::collectDamage(Node& node, const Transform& parentToScene, bool parentMoved,
                                  cairo_region_t* damage) {
    auto& c = node.cache_;
    bool moved = parentMoved || c.geometryChanged;
    if (!moved && !c.lookChanged && !c.subtreeChanged) return;
    if (node.hidden_ || node.alpha_ <= 0) {
        addDamage(damage, c.staleBounds.united(c.removedBounds));
        // Nothing is drawn; keep it marked so that showing it recomputes all.
        c = Node::RenderCache{};
        return;
    }
    if (moved) c.sceneTransform = node.parent() ? parentToScene * node.nodeToParentTransform() : Transform();
    if (moved || c.lookChanged) c.ownBounds = c.sceneTransform.applyToRect(node.drawBounds());
    Rect childBounds;
    for (auto& child : node.children_) {
        collectDamage(*child, c.sceneTransform, moved, damage);
        childBounds = childBounds.united(child->cache_.subtreeBounds);
    }
    if (const Rect* clip = node.clipRect())
        childBounds = childBounds.intersected(c.sceneTransform.applyToRect(*clip));
    c.subtreeBounds = c.ownBounds.united(childBounds);
    if (c.lookChanged || c.geometryChanged) addDamage(damage, c.staleBounds.united(c.subtreeBounds));
    addDamage(damage, c.removedBounds);
    c.staleBounds = {};
    c.removedBounds = {};
    c.lookChanged = c.geometryChanged = c.subtreeChanged = false;
}

void SceneRenderer::addDamage(cairo_region_t* damage, const Rect& sceneBounds) const {
    if (sceneBounds.isEmpty()) return;
    Rect device = sceneToDevice().applyToRect(sceneBounds);
    // One pixel more on each side for antialiased edges.
    int x0 = int(std::floor(device.minX())) - 1, y0 = int(std::floor(device.minY())) - 1;
    int x1 = int(std::ceil(device.maxX())) + 1, y1 = int(std::ceil(device.maxY())) + 1;
    cairo_rectangle_int_t r{x0, y0, x1 - x0, y1 - y0};
    cairo_region_union_rectangle(damage, &r);
}

void SceneRenderer::paint(const std::vector<cairo_rectangle_int_t>& boxes) {
    cairo_t* cr = cairo_create(image_.surface());
    // One pass per box: a clip of one pixel-aligned rectangle keeps cairo on
    // its fast paths, where a clip of many sends every paint through a mask;
    // each pass draws only the nodes that reach its box.
    for (const cairo_rectangle_int_t& r : boxes) {
        cairo_save(cr);
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        cairo_clip(cr);
        paintPass(cr, r);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(image_.surface());
}

void SceneRenderer::paintPass(cairo_t* cr, const cairo_rectangle_int_t& box) {
    Color bg = scene_->backgroundColor();
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, bg.r, bg.g, bg.b, bg.a);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    DrawContext context(cr, sceneToDevice(), scene_->scaleFactor(), box);
    // The scene is the root: its own placement does not move it.
    scene_->draw(context);
}

}  // namespace tonvaro::sg
