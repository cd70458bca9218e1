// The front panel's construction, accessors and the glue to its unit.
#include "plugin/ui/SKMainLayer.h"

#include "engine/core/QBDSP.h"
#include "platform/time/HostTime.h"
#include "plugin/TonvaroAudioUnit.h"
#include "plugin/ui/PanelViewController.h"
#include "plugin/ui/SKPad.h"
#include "plugin/ui/SKScreen.h"
#include "plugin/ui/TAVNode.h"

namespace tonvaro {

namespace {
// Frames the peak-hold LED of the part meter stays lit.
constexpr int32_t kPartPeakHoldFrames = 39;
}  // namespace

SKMainLayer::SKMainLayer() : partMeter_(kPartPeakHoldFrames), clock_([] { return hosttime::absoluteTime(); }) {}

SKMainLayer::~SKMainLayer() {
    if (audioUnit_ && audioUnit_->mainlayer() == static_cast<FrontPanelServices*>(this)) audioUnit_->setMainlayer(nullptr);
}

void SKMainLayer::setAudioUnit(std::shared_ptr<TonvaroAudioUnit> unit) { audioUnit_ = std::move(unit); }

void SKMainLayer::initializeWithAudioUnit(std::shared_ptr<TonvaroAudioUnit> unit, QBDSP* dsp) {
    initializing_ = true;
    audioUnit_ = std::move(unit);
    qbdsp_ = dsp;
    initializing_ = false;
}

void SKMainLayer::update() {
    frameCount_ += 1;
    performPostedRequests();
}

void SKMainLayer::performPostedRequests() {
    if (audioUnit_ && audioUnit_->mainlayer() == static_cast<FrontPanelServices*>(this)) audioUnit_->performPostedRequests();
}

void SKMainLayer::saveSettings() {}
void SKMainLayer::saveSettings(plist::Dictionary&) {}
void SKMainLayer::refreshAllControls() {}
void SKMainLayer::showParameter(QBParam) {}
void SKMainLayer::tempoChanged() {}
void SKMainLayer::stopRecording() {}
void SKMainLayer::enterSelectionMode(int mode) { selectionMode_ = mode; }
void SKMainLayer::selectPart(int) {}
void SKMainLayer::displayPadMode() {}
void SKMainLayer::displayPads() {}
void SKMainLayer::displayKeyLabels() {}
void SKMainLayer::updateEditLabels() {}
void SKMainLayer::showCurrentSlice() {}
void SKMainLayer::refreshMixer() {}
int SKMainLayer::currentPartBus() const { return 0; }
ScreenServices* SKMainLayer::screen() { return screen_.get(); }
std::shared_ptr<SKPad> SKMainLayer::pad(int index) const {
    return index >= 0 && index < 16 ? pads_[size_t(index)] : nullptr;
}
bool SKMainLayer::anyPadPressed() const { return false; }
int SKMainLayer::keyNoteForPad(int, bool) const { return 0; }
sg::Color SKMainLayer::editLinesColor() const { return sg::Color::rgb8(255, 255, 255); }
void SKMainLayer::setEnterButtonValue(int) {}
void SKMainLayer::blinkRecButton(int, int) {}
void SKMainLayer::stopRecButtonBlinking() {}
void SKMainLayer::setRecButtonValue(int) {}
void SKMainLayer::previewNote(int, int) {}
void SKMainLayer::loadDefaultNoteFrom(int) {}
void SKMainLayer::rename() {}
void SKMainLayer::waitForRenderCycle() {}
void SKMainLayer::panelEffect(const std::string&, int) {}
bool SKMainLayer::presentAlert(const std::shared_ptr<TAVAlert>& alert) {
    return viewController_ && viewController_->presentAlert(alert);
}
bool SKMainLayer::presentDocumentPicker(PickerRequest request) {
    return viewController_ && viewController_->presentDocumentPicker(std::move(request));
}

}  // namespace tonvaro
