#include "plugin/ui/AudioUnitViewController.h"

#include <cmath>

#include "platform/time/HostTime.h"
#include "plugin/TonvaroAudioUnit.h"
#include "plugin/ui/DeviceScale.h"
#include "plugin/ui/GameScene.h"
#include "plugin/ui/SKMainLayer.h"
#include "plugin/ui/SceneView.h"

namespace tonvaro {
namespace {

float aspectRatio(sg::Size size) { return size.height > 0 ? float(size.width / size.height) : 0.0f; }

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
    if (audioUnit_) connectSpriteKit();
}

void AudioUnitViewController::viewDidDisappear() { disconnectSpriteKit(); }

void AudioUnitViewController::viewWillLayoutSubviews(sg::Size viewSize) {
    viewSize_ = viewSize;
    if (std::fabs(aspectRatio(viewSize) - aspectRatio(currentFrameSize_)) > 0.0001f) {
        currentFrameSize_ = viewSize;
        if (!skView_) {
            detectWindowSize();
        } else {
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
    screenSize_ = ratio >= kWideAspectRatio ? sg::Size{524, 524 / ratio} : sg::Size{512, 358};
}

double AudioUnitViewController::scenePixelScale() const {
    const double fit = std::min(viewSize_.width / screenSize_.width, viewSize_.height / screenSize_.height);
    return fit <= 1 ? 1 : fit <= 2 ? 2 : 4;
}

void AudioUnitViewController::connectSpriteKit() {
    if (skView_) return;
    skView_ = std::make_unique<SceneView>(clock_, viewSize_, kFramesPerSecond);
    // The panel loads the sprite sheets drawn at the pixels it is shown at.
    setDeviceScaleFactor(float(scenePixelScale()));
    scene_ = std::make_shared<GameScene>(screenSize_, scenePixelScale());
    const auto& panel = scene_->mainlayer();
    panel->setScreenSize(screenSize_);
    if (audioUnit_ && audioUnit_->isMultiOutput()) panel->setMultiout(true);
    panel->setViewController(this);
    panel->initializeWithAudioUnit(audioUnit_, audioUnit_ ? audioUnit_->qbdsp() : nullptr);
    if (audioUnit_) audioUnit_->setMainlayer(panel.get());
    skView_->presentScene(scene_);
}

void AudioUnitViewController::disconnectSpriteKit() {
    if (!skView_) return;
    skView_->presentScene(nullptr);
    if (audioUnit_) audioUnit_->setMainlayer(nullptr);
    skView_.reset();
    scene_.reset();
}

}  // namespace tonvaro
