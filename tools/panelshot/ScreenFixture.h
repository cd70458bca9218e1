#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/store/SampleCache.h"
#include "platform/sg/Image.h"

namespace tonvaro {

class QBDSP;
class SKScreen;
class ScreenPanelState;
namespace sg {
class Scene;
class SceneRenderer;
}  // namespace sg

// The plug-in screen in a known state over an engine of its own: a pattern
// playing with the part meters moving, the step editor on a bar with a
// multi-step selection, the sample view zoomed on a short sample, a large
// wavetable; the menus and the filter list. Renders off-screen at a pixel scale. The sprite sheets come from
// the bundle resource folder; the engine's data root must already be a
// throw-away one (TONVARO_HOME).
class ScreenFixture {
public:
    static const std::vector<std::string>& stateNames();

    explicit ScreenFixture(double pixelScale = 4);
    ~ScreenFixture();
    ScreenFixture(const ScreenFixture&) = delete;
    ScreenFixture& operator=(const ScreenFixture&) = delete;

    // Puts the screen into a named state; false for an unknown name.
    bool enter(const std::string& state);
    // One frame of the screen's own update (meters, cursors, blinking).
    void advanceFrame();
    // Moves the fixture's meters on by one frame of music.
    void moveMeters();
    // Draws what changed; the image holds the whole screen.
    const sg::Image& render();
    // Half a second of frames: slides and fades finish.
    void settle();
    // Whether the last render drew anything.
    bool lastRenderDrew() const { return lastDrew_; }

    QBDSP& engine() const { return *engine_; }
    SKScreen& screen() const { return *screen_; }
    ScreenPanelState& panel() const { return *panel_; }

private:
    void setParameter(int address, float value);
    void attachSample(int part, int type, std::vector<int16_t> frames, int waves);
    void enterMainDisplay();
    void enterStepEditor();
    void enterSampleView();
    void enterWavetable();
    void enterList(int mode);
    void enterValueList();
    void enterSampleBrowser();
    void enterSongEditor();
    bool ownsSongs_ = false;

    std::unique_ptr<QBDSP> engine_;
    std::unique_ptr<ScreenPanelState> panel_;
    std::shared_ptr<sg::Scene> scene_;
    std::shared_ptr<SKScreen> screen_;
    std::unique_ptr<sg::SceneRenderer> renderer_;
    // A sample owned by the fixture, attached to one part while it lives.
    one_cached_sample sample_{};
    std::vector<int16_t> sampleFrames_;
    int samplePart_ = -1;
    int meterFrame_ = 0;
    bool lastDrew_ = false;
};

}  // namespace tonvaro
