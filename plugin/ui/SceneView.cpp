#include "plugin/ui/SceneView.h"

#include <algorithm>
#include <cmath>

#include "plugin/ui/GameScene.h"

namespace tonvaro {

SceneView::SceneView(std::shared_ptr<sg::Clock> clock, sg::Size frame, int framesPerSecond)
    : director_(std::move(clock), framesPerSecond), frame_(frame) {}

SceneView::~SceneView() { presentScene(nullptr); }

void SceneView::presentScene(std::shared_ptr<GameScene> scene) {
    cancelTouches();
    touches_.reset();
    renderer_.reset();
    scene_ = std::move(scene);
    director_.presentScene(scene_);
    if (!scene_) return;
    renderer_ = std::make_unique<sg::SceneRenderer>(scene_);
    touches_ = std::make_unique<sg::TouchTracker>(*scene_);
    repaintAll_ = true;
}

void SceneView::setFrame(sg::Size frame) {
    frame_ = frame;
    repaintAll_ = true;
}

void SceneView::invalidate() { repaintAll_ = true; }

bool SceneView::advance() {
    if (!scene_) return repaintAll_;
    director_.tick();
    rendered_ = renderer_->render();
    return rendered_ || repaintAll_;
}

double SceneView::fitScale() const {
    if (!scene_) return 1;
    const sg::Size size = scene_->size();
    if (size.width <= 0 || size.height <= 0) return 1;
    return std::min(frame_.width / size.width, frame_.height / size.height);
}

sg::Point SceneView::sceneLocation(double viewX, double viewY) const {
    if (!scene_) return {viewX, viewY};
    const sg::Size size = scene_->size();
    const double fit = fitScale();
    const double left = (frame_.width - size.width * fit) / 2;
    const double top = (frame_.height - size.height * fit) / 2;
    return {(viewX - left) / fit, size.height - (viewY - top) / fit};
}

void SceneView::paint(cairo_t* target) {
    if (!scene_ || repaintAll_) {
        cairo_save(target);
        cairo_set_source_rgb(target, 0, 0, 0);
        cairo_paint(target);
        cairo_restore(target);
        if (scene_) {
            const sg::Image& image = renderer_->image();
            cairo_rectangle_int_t whole{0, 0, image.width(), image.height()};
            cairo_region_t* all = cairo_region_create_rectangle(&whole);
            paintRegion(target, all);
            cairo_region_destroy(all);
        }
        repaintAll_ = false;
        rendered_ = false;
        return;
    }
    if (rendered_) paintRegion(target, renderer_->lastDamage());
    rendered_ = false;
}

// Draws the given image pixels of the scene, scaled and centred in the frame.
void SceneView::paintRegion(cairo_t* target, const cairo_region_t* imageRegion) {
    const sg::Image& image = renderer_->image();
    const double fit = fitScale();
    const double pixelsToView = fit / scene_->scaleFactor();
    const sg::Size size = scene_->size();
    cairo_save(target);
    cairo_translate(target, (frame_.width - size.width * fit) / 2, (frame_.height - size.height * fit) / 2);
    cairo_scale(target, pixelsToView, pixelsToView);
    for (int i = 0, n = cairo_region_num_rectangles(imageRegion); i < n; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(imageRegion, i, &r);
        // One pixel more on each side: scaled edges blend with their neighbours.
        cairo_rectangle(target, r.x - 1, r.y - 1, r.width + 2, r.height + 2);
    }
    cairo_clip(target);
    cairo_set_source_surface(target, image.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(target), CAIRO_FILTER_GOOD);
    cairo_paint(target);
    cairo_restore(target);
}

void SceneView::press(Button button, double viewX, double viewY, double time) {
    if (!touches_) return;
    auto& finger = button == Button::Left ? leftFinger_ : rightFinger_;
    if (!finger) finger = touches_->begin(sceneLocation(viewX, viewY), time);
}

void SceneView::drag(double viewX, double viewY, double time) {
    if (touches_ && leftFinger_) touches_->move(*leftFinger_, sceneLocation(viewX, viewY), time);
}

void SceneView::release(Button button, double viewX, double viewY, double time) {
    auto& finger = button == Button::Left ? leftFinger_ : rightFinger_;
    if (!touches_ || !finger) return;
    touches_->end(*finger, sceneLocation(viewX, viewY), time);
    finger.reset();
}

void SceneView::togglePinnedFinger(double viewX, double viewY, double time) {
    if (!touches_) return;
    if (pinnedFinger_) {
        touches_->end(*pinnedFinger_, sceneLocation(viewX, viewY), time);
        pinnedFinger_.reset();
    } else {
        pinnedFinger_ = touches_->begin(sceneLocation(viewX, viewY), time);
    }
}

void SceneView::cancelTouches() {
    if (touches_) touches_->cancelAll();
    leftFinger_.reset();
    rightFinger_.reset();
    pinnedFinger_.reset();
}

}  // namespace tonvaro
