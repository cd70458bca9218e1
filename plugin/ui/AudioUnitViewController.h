#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/sg/Clock.h"
#include "platform/sg/Geometry.h"
#include "plugin/ui/PanelViewController.h"

namespace tonvaro {

class GameScene;
class PanelAlertPresenter;
class SceneView;
class TonvaroAudioUnit;
namespace sg {
class Node;
}

// The plug-in's view in a host's window. It fixes a logical screen for the
// window's shape, builds the scene view, the scene and a new front panel
// each time the view appears (attaching the panel to the unit as its
// mainlayer) and drops them when it disappears; a change of the window's
// aspect ratio builds them anew for the new shape. The unit belongs to the
// plug-in instance and outlives the view. The panel's alerts and document
// picker are drawn over it in the same scene, so that they show in any host;
// they go with the scene. Main thread only.
class AudioUnitViewController : public PanelViewController {
public:
    // The device scale by which the sprite-sheet cache picks its sheet
    // files (the panel's own drawing scale is SKMainLayer::kScaleFactor).
    static constexpr float kDeviceScaleFactor = 4.0f;
    // From this width-to-height ratio up the logical screen is 524 points
    // wide at the window's ratio; narrower windows get 512 × 358.
    static constexpr float kWideAspectRatio = 1.8285714f;
    static constexpr int kFramesPerSecond = 60;

    // `viewSize` is the window's size in pixels; `clock` drives the frame loop.
    AudioUnitViewController(sg::Size viewSize, std::shared_ptr<sg::Clock> clock);
    ~AudioUnitViewController() override;
    AudioUnitViewController(const AudioUnitViewController&) = delete;
    AudioUnitViewController& operator=(const AudioUnitViewController&) = delete;

    // Takes the unit the plug-in instance made: the unit loses any panel it
    // had and gets the shown one, if a scene exists.
    void setAudioUnit(std::shared_ptr<TonvaroAudioUnit> unit);
    const std::shared_ptr<TonvaroAudioUnit>& audioUnit() const { return audioUnit_; }

    // View life cycle.
    void viewDidLoad();
    void viewWillAppear();
    void viewDidDisappear();
    // The window was laid out at `viewSize` (pixels).
    void viewWillLayoutSubviews(sg::Size viewSize);

    void detectDevice();
    void detectWindowSize();
    // Builds the scene view, scene and panel (nothing when they exist).
    void connectSpriteKit();
    // Detaches the panel from the unit and drops the view, scene and panel.
    void disconnectSpriteKit();

    sg::Size viewSize() const { return viewSize_; }
    sg::Size screenSize() const { return screenSize_; }
    sg::Size currentFrameSize() const { return currentFrameSize_; }
    // PanelViewController: alerts and the picker show while a scene exists.
    double timeWhenViewLoaded() const override { return timeWhenViewLoaded_; }
    bool isPresentingAlert() const override;
    bool presentAlert(const std::shared_ptr<TAVAlert>& alert) override;
    bool presentDocumentPicker(ScreenPanel::PickerRequest request) override;
    // What shows the alerts and the picker; null without a scene.
    PanelAlertPresenter* dialogs() const { return dialogs_.get(); }

    // Keys typed into the newest alert's text field; false when no alert
    // takes them.
    bool insertText(const std::string& text);
    bool deleteBackward();
    bool pressReturn();
    bool pressEscape();
    GameScene* scene() const { return scene_.get(); }
    SceneView* skView() const { return skView_.get(); }

private:
    // Pixels per scene point: 1, 2 or 4, enough for the window's size.
    double scenePixelScale() const;
    void connectDialogs();
    // Frees the slots of alerts that go unanswered with the scene.
    void dropDialogs();

    std::shared_ptr<sg::Clock> clock_;
    std::shared_ptr<TonvaroAudioUnit> audioUnit_;
    std::shared_ptr<GameScene> scene_;
    std::unique_ptr<SceneView> skView_;
    std::shared_ptr<sg::Node> dialogLayer_;
    std::unique_ptr<PanelAlertPresenter> dialogs_;
    std::vector<std::weak_ptr<TAVAlert>> presented_;
    sg::Size viewSize_;
    sg::Size screenSize_{512, 358};
    sg::Size currentFrameSize_;
    double timeWhenViewLoaded_ = 0;
};

}  // namespace tonvaro
