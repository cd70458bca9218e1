#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/sg/Geometry.h"
#include "platform/sg/Image.h"

namespace tonvaro {

class SKMainLayer;
class TonvaroAudioUnit;
namespace sg {
class Scene;
class SceneRenderer;
}  // namespace sg

// The plug-in's whole front panel over a unit of its own, in the host's
// logical screen (512 × 358 points, or a wider, shorter one that scrolls),
// rendered off-screen at a pixel scale. States: the edit page with a
// pattern playing ("panel"), the same in a wide host view that scrolls
// ("wide"), the single-output build ("single"), and the unit gone quiet
// ("offline"), the mixer page of a mix in progress ("mixer"), and the edit
// page in a skin preset ("skin0" .. "skin28"). The engine's data root must already be a throw-away one
// (TONVARO_HOME); the sprite sheets come from the bundle resource folder.
class PanelFixture {
public:
    static const std::vector<std::string>& stateNames();
    // "skinN" for a skin preset N of 0..28; a few of them are among the names.
    static bool isSkinState(const std::string& state);
    static constexpr double kFrameSeconds = 1.0 / 60;

    explicit PanelFixture(double pixelScale = 2, sg::Size screen = {512, 358}, bool multiOutput = true);
    ~PanelFixture();
    PanelFixture(const PanelFixture&) = delete;
    PanelFixture& operator=(const PanelFixture&) = delete;

    // Builds the panel for a named state; false for an unknown name.
    static std::unique_ptr<PanelFixture> forState(const std::string& state, double pixelScale);

    // One render call of the unit: the host's clock moves on.
    void renderAudio(uint32_t frames = 512);
    // One panel frame: the scene's actions and the panel's update.
    void advanceFrame();
    // Half a second of frames with the unit rendering, so meters and
    // animations settle.
    void settle();
    // Draws what changed; the image holds the whole host view.
    const sg::Image& render();
    bool lastRenderDrew() const { return lastDrew_; }
    // Repaints everything at the next render.
    void invalidate();
    // The whole view drawn by a renderer of its own, as a first frame draws
    // it: what render() must show after any run of partial repaints.
    sg::Image renderFromScratch() const;

    SKMainLayer& panel() const { return *panel_; }
    TonvaroAudioUnit& unit() const { return *unit_; }
    // The panel's clock (seconds on the engine's render-time clock): moves
    // on by one frame with every advanceFrame.
    double now() const { return now_; }

private:
    void setUpMixer();
    void pressButton(const std::string& caption);
    // The edit page in skin preset N (0..28).
    void applySkinState(const std::string& state);
    struct Host;
    std::shared_ptr<TonvaroAudioUnit> unit_;
    std::unique_ptr<Host> host_;
    std::shared_ptr<sg::Scene> scene_;
    std::shared_ptr<SKMainLayer> panel_;
    std::unique_ptr<sg::SceneRenderer> renderer_;
    double now_ = 0;
    bool lastDrew_ = false;
};

}  // namespace tonvaro
