#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <cairo.h>

#include "platform/sg/Clock.h"
#include "platform/sg/Director.h"
#include "platform/sg/Geometry.h"
#include "platform/sg/SceneRenderer.h"
#include "platform/sg/TouchTracker.h"

namespace tonvaro {

class GameScene;

// The view that shows the panel's scene inside a host's window: it runs the
// scene's frame loop, draws it off-screen and fits it into its frame with
// its aspect ratio kept (bars around it), and turns mouse buttons into
// touches. The left button is one finger; the right button holds a second
// finger where it was pressed for as long as it is down, and pinning lifts
// or sets a finger at the pointer, so that chords of touches can be played
// with one mouse. Main thread only.
class SceneView {
public:
    SceneView(std::shared_ptr<sg::Clock> clock, sg::Size frame, int framesPerSecond);
    ~SceneView();
    SceneView(const SceneView&) = delete;
    SceneView& operator=(const SceneView&) = delete;

    void presentScene(std::shared_ptr<GameScene> scene);
    const std::shared_ptr<GameScene>& scene() const { return scene_; }
    sg::Director& director() { return director_; }

    sg::Size frame() const { return frame_; }
    // A new frame repaints everything at the next draw.
    void setFrame(sg::Size frame);

    // Runs the frame steps that are due and brings the scene's image up to
    // date; returns whether the view must be repainted.
    bool advance();
    // Paints the scene's image fitted into the frame onto `target` (whose
    // origin is the frame's top left): all of it after a new frame or an
    // exposure, else only what the last render changed.
    void paint(cairo_t* target);
    // The next paint repaints the whole frame (the window was exposed).
    void invalidate();

    // View pixels (origin top left) to scene points (origin bottom left).
    sg::Point sceneLocation(double viewX, double viewY) const;
    // View pixels per scene point when the scene fits the frame.
    double fitScale() const;

    enum class Button { Left, Right };
    void press(Button button, double viewX, double viewY, double time);
    void drag(double viewX, double viewY, double time);
    void release(Button button, double viewX, double viewY, double time);
    // Sets a finger at the pointer, or lifts the one set before.
    void togglePinnedFinger(double viewX, double viewY, double time);
    // Lifts every finger (the scene goes or the pointer left for good).
    void cancelTouches();

private:
    void paintRegion(cairo_t* target, const cairo_region_t* imageRegion);

    sg::Director director_;
    sg::Size frame_;
    std::shared_ptr<GameScene> scene_;
    std::unique_ptr<sg::SceneRenderer> renderer_;
    std::unique_ptr<sg::TouchTracker> touches_;
    std::optional<uint64_t> leftFinger_, rightFinger_, pinnedFinger_;
    bool rendered_ = false;
    bool repaintAll_ = true;
};

}  // namespace tonvaro
