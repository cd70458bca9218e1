/*
 * Builds and tears down what the window shows: the scene view, the scene with its panel, and the
 * dialog layer above it. Layout picks the logical screen size from the window's shape,
 * connectSpriteKit builds everything for that size, and disconnectSpriteKit undoes it; skView_
 * doubles as the mark that a scene is up. The unit holds only a raw pointer to the panel, so each
 * path that drops the scene clears that pointer first. Alert, picker and key calls are passed to
 * dialogs_ and return false while there is none.
 */
#include "plugin/ui/AudioUnitViewController.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/files/DataFolders.h"
#include "platform/sg/Node.h"
#include "platform/time/HostTime.h"
#include "platform/ui/TAVAlert.h"
#include "plugin/TonvaroAudioUnit.h"
#include "plugin/ui/DeviceScale.h"
#include "plugin/ui/GameScene.h"
#include "plugin/ui/PanelAlertPresenter.h"
#include "plugin/ui/SKMainLayer.h"
#include "plugin/ui/SceneView.h"

namespace tonvaro {
namespace {

// A height of zero gives a ratio of 0, which detectWindowSize treats as a narrow window, so it
// never divides by it.
float aspectRatio(sg::Size size) { return size.height > 0 ? float(size.width / size.height) : 0.0f; }

// Alerts and the picker sit above everything the panel draws.
constexpr double kDialogLayerZ = 10000;

// The picker opens in the user's home folder, else in the documents folder.
std::filesystem::path pickerStartFolder() {
    // With an error code, is_directory answers false on a failed lookup instead of throwing.
    std::error_code ec;
    if (const char* home = std::getenv("HOME"); home && *home && std::filesystem::is_directory(home, ec)) return home;
    return files::documentsFolder();
}

}  // namespace

AudioUnitViewController::AudioUnitViewController(sg::Size viewSize, std::shared_ptr<sg::Clock> clock)
    : clock_(std::move(clock)), viewSize_(viewSize) {}

AudioUnitViewController::~AudioUnitViewController() { disconnectSpriteKit(); }

void AudioUnitViewController::setAudioUnit(std::shared_ptr<TonvaroAudioUnit> unit) {
    // A unit given up must not keep a panel that goes with this view.
    if (audioUnit_ && audioUnit_ != unit) audioUnit_->setMainlayer(nullptr);
    audioUnit_ = std::move(unit);
    if (!audioUnit_) return;
    audioUnit_->setMainlayer(nullptr);
    if (scene_ && scene_->mainlayer()) audioUnit_->setMainlayer(scene_->mainlayer().get());
}

void AudioUnitViewController::viewDidLoad() {
    timeWhenViewLoaded_ = hosttime::absoluteTime();
    detectDevice();
    currentFrameSize_ = viewSize_;
    skView_.reset();
}

void AudioUnitViewController::viewWillAppear() {
    // Without a unit nothing is built, so setAudioUnit has to come before this for the panel to
    // show.
    if (audioUnit_) connectSpriteKit();
}

void AudioUnitViewController::viewDidDisappear() { disconnectSpriteKit(); }

void AudioUnitViewController::viewWillLayoutSubviews(sg::Size viewSize) {
    viewSize_ = viewSize;
    // Only a change of shape rebuilds: going from 1024 × 716 to 1536 × 1074 keeps the ratio at
    // about 1.43, so the scene stays and just the view's frame is resized.
    if (std::fabs(aspectRatio(viewSize) - aspectRatio(currentFrameSize_)) > 0.0001f) {
        currentFrameSize_ = viewSize;
        if (!skView_) {
            detectWindowSize();
        } else {
            // The old scene has to go first, because connectSpriteKit does nothing while a view
            // exists; the new screen size has to be known before the scene is built from it.
            disconnectSpriteKit();
            detectWindowSize();
            connectSpriteKit();
        }
    }
    if (skView_) skView_->setFrame(viewSize_);
}

void AudioUnitViewController::detectDevice() {
    setDeviceScaleFactor(kDeviceScaleFactor);
    detectWindowSize();
}

void AudioUnitViewController::detectWindowSize() {
    const float ratio = aspectRatio(viewSize_);
    // A 1920 × 960 window has ratio 2 and gets 524 × 262 points; a 1024 × 768 window has ratio
    // 1.33 and gets 512 × 358.
    screenSize_ = ratio >= kWideAspectRatio ? sg::Size{524, 524 / ratio} : sg::Size{512, 358};
}

double AudioUnitViewController::scenePixelScale() const {
    // The tighter side decides, and the result is rounded up to the next scale. A 1200 × 800
    // window on the 512 × 358 screen fits min(2.34, 2.23) = 2.23 times, so the scale is 4.
    const double fit = std::min(viewSize_.width / screenSize_.width, viewSize_.height / screenSize_.height);
    return fit <= 1 ? 1 : fit <= 2 ? 2 : 4;
}

void AudioUnitViewController::connectSpriteKit() {
    if (skView_) return;
    skView_ = std::make_unique<SceneView>(clock_, viewSize_, kFramesPerSecond);
    // The panel loads the sprite sheets drawn at the pixels it is shown at.
    setDeviceScaleFactor(float(scenePixelScale()));
    // The scene creates its panel in its constructor, so the device scale has to be set by now.
    scene_ = std::make_shared<GameScene>(screenSize_, scenePixelScale());
    const auto& panel = scene_->mainlayer();
    panel->setScreenSize(screenSize_);
    if (audioUnit_ && audioUnit_->isMultiOutput()) panel->setMultiout(true);
    panel->setViewController(this);
    panel->initializeWithAudioUnit(audioUnit_, audioUnit_ ? audioUnit_->qbdsp() : nullptr);
    if (audioUnit_) audioUnit_->setMainlayer(panel.get());
    connectDialogs();
    skView_->presentScene(scene_);
}

void AudioUnitViewController::connectDialogs() {
    dialogLayer_ = std::make_shared<sg::Node>();
    // Centred because the presenter places its alerts around the layer's origin.
    dialogLayer_->setPosition({screenSize_.width / 2, screenSize_.height / 2});
    dialogLayer_->setZPosition(kDialogLayerZ);
    scene_->addChild(dialogLayer_);
    dialogs_ = std::make_unique<PanelAlertPresenter>(*dialogLayer_, screenSize_);
    // The handler captures this view controller, so dropDialogs clears it before the dialogs go.
    scene_->setDialogTouchHandler([this](const sg::Touch& touch) { return dialogs_ && dialogs_->handleTouch(touch); });
}

void AudioUnitViewController::dropDialogs() {
    // Alerts that have already expired are skipped; only those still alive are released.
    for (const auto& weak : presented_)
        if (auto alert = weak.lock()) alert->release();
    presented_.clear();
    if (scene_) scene_->setDialogTouchHandler(nullptr);
    dialogs_.reset();
    if (dialogLayer_) dialogLayer_->removeFromParent();
    dialogLayer_.reset();
}

bool AudioUnitViewController::isPresentingAlert() const { return dialogs_ && dialogs_->isShowing(); }

bool AudioUnitViewController::presentAlert(const std::shared_ptr<TAVAlert>& alert) {
    if (!dialogs_ || !alert || !dialogs_->present(alert->alert())) return false;
    // An answered alert has freed its slot: only open ones are kept.
    std::erase_if(presented_, [](const std::weak_ptr<TAVAlert>& weak) { return weak.expired(); });
    presented_.push_back(alert);
    return true;
}

// Returns false without a scene or while another picker is open; the request's handlers are then
// dropped without being called.
bool AudioUnitViewController::presentDocumentPicker(ScreenPanel::PickerRequest request) {
    if (!dialogs_) return false;
    PanelDocumentPicker::Options options;
    options.kind = request.folder ? PanelDocumentPicker::Kind::Folder : PanelDocumentPicker::Kind::Files;
    options.multiple = request.multiple;
    if (!request.folder) options.extensions = {"wav", "aif", "aiff", "flac"};
    options.startFolder = pickerStartFolder();
    return dialogs_->presentPicker(std::move(options), std::move(request.onPick), std::move(request.onCancel));
}

bool AudioUnitViewController::insertText(const std::string& text) { return dialogs_ && dialogs_->insertText(text); }
bool AudioUnitViewController::deleteBackward() { return dialogs_ && dialogs_->deleteBackward(); }
bool AudioUnitViewController::pressReturn() { return dialogs_ && dialogs_->pressReturn(); }
bool AudioUnitViewController::pressEscape() { return dialogs_ && dialogs_->pressEscape(); }

// Dialogs go first because dropDialogs still needs the scene, and the unit lets go of the panel
// before scene_ is released. A second call, such as the destructor's after viewDidDisappear,
// returns at once.
void AudioUnitViewController::disconnectSpriteKit() {
    if (!skView_) return;
    dropDialogs();
    skView_->presentScene(nullptr);
    if (audioUnit_) audioUnit_->setMainlayer(nullptr);
    skView_.reset();
    scene_.reset();
}

}  // namespace tonvaro
