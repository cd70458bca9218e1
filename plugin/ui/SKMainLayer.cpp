// The front panel's construction, its end and the glue to its unit.
#include "plugin/ui/SKMainLayer.h"

#include <cmath>

#include "engine/core/QBDSP.h"
#include "engine/store/TAVFile.h"
#include "panel/ChordsFile.h"
#include "platform/sg/Sprite.h"
#include "platform/time/HostTime.h"
#include "plugin/TonvaroAudioUnit.h"
#include "plugin/ui/PanelViewController.h"
#include "plugin/ui/SKBar.h"
#include "plugin/ui/SKButton.h"
#include "plugin/ui/SKPad.h"
#include "plugin/ui/SKScreen.h"
#include "plugin/ui/TAVCache.h"
#include "plugin/ui/TAVDrawing.h"
#include "plugin/ui/TAVLabel.h"
#include "plugin/ui/TAVNode.h"
#include "plugin/ui/TAVScroller.h"
#include "plugin/ui/TAVSprite.h"

namespace tonvaro {

namespace {

// Frames the peak-hold LED of the part meter stays lit.
constexpr int32_t kPartPeakHoldFrames = 39;
// The panel's top edge sits this far above the logical screen's bottom,
// in logical points.
constexpr double kPanelTopInScreen = 384;
// Panels at most this wide fit without scrolling.
constexpr double kWidthWithoutScroller = 512;
// The height of the logical screen the panel was laid out for.
constexpr double kLayoutHeight = 358;
constexpr double kPlateScale = 1.302734375;
constexpr double kTitleScale = 1.0421875;
constexpr float kScreenWidth = 208, kScreenHeight = 180;
constexpr sg::Point kScreenCentre{160, 371};

}  // namespace

SKMainLayer::SKMainLayer() : partMeter_(kPartPeakHoldFrames), clock_([] { return hosttime::absoluteTime(); }) {}

SKMainLayer::~SKMainLayer() {
    if (!audioUnit_) return;
    // Detached first: the unit then waits out a render that may have read
    // the panel's pointer, so nothing reaches the panel while it ends.
    if (audioUnit_->mainlayer() == static_cast<FrontPanelServices*>(this)) audioUnit_->setMainlayer(nullptr);
    // A panel torn down right after it was built saves nothing: the host may
    // be probing the view, and the unit's settings stay as they were.
    const bool livedLongEnough =
        !viewController_ || now() - viewController_->timeWhenViewLoaded() >= kMinimumLifeBeforeSaving;
    if (livedLongEnough && qbdsp_) saveSettings();
}

void SKMainLayer::setShiftHeld(bool held) {
    shiftHeld_ = held;
    if (qbdsp_) qbdsp_->panelShiftHeld = held;
}

std::shared_ptr<SKMainLayer> SKMainLayer::self() {
    return std::static_pointer_cast<SKMainLayer>(shared_from_this());
}

std::shared_ptr<WidgetPanel> SKMainLayer::widgetPanel() {
    return std::shared_ptr<WidgetPanel>(shared_from_this(), static_cast<WidgetPanel*>(this));
}

global_settings& SKMainLayer::globals() const { return qbdsp_->globals; }

void SKMainLayer::setAudioUnit(std::shared_ptr<TonvaroAudioUnit> unit) { audioUnit_ = std::move(unit); }

void SKMainLayer::initializeWithAudioUnit(std::shared_ptr<TonvaroAudioUnit> unit, QBDSP* dsp) {
    initializing_ = true;
    audioUnit_ = std::move(unit);
    qbdsp_ = dsp;
    midiLearnControl_.reset();
    turnLearnOff_ = false;
    TAVFile::checkFolderAtPath(TAVFile::pathToGroupsFile("", TAVFile::kProductFolder));
    resetPanelState();
    loadChordsFile(*qbdsp_);
    loadSheets();
    addBackgrounds();
    addScreen();
    drawPages();
    addScroller();
    enterSelectionMode(0);
    loadSettings();
    changeSkinPresetTo(globals().SSkinPreset);
    finishSetup();
    initializing_ = false;
}

void SKMainLayer::resetPanelState() {
    screenPage_ = 0;
    tpadmode_ = 0;
    draggingPart_ = -1;
    SeqUndoSessionID_ = EraseUndoSessionID_ = RecordUndoSessionID_ = 0;
    curSlice_ = 0;
    // What the render thread queued before the panel existed is stale: the
    // controls are read afresh as they are built.
    for (int32_t address = 0; qbdsp_->refreshUIParameter.read(address);) {
    }
    knobs_.clear();
    buttons_.clear();
    faders_.clear();
    jumpSyncMode_ = 0;
    touchesHeld_ = 0;
    masterPeak_ = {-1, -1};
}

void SKMainLayer::loadSheets() {
    setScale(kScaleFactor);
    TAVCache& cache = TAVCache::sharedInstance();
    cache.addTextureFromPlist("Tonvaro.plist");
    cache.addTextureFromPlist("Circular.plist");
    cache.addTextureFromPlist("Background.plist");
    setPosition({0, screenSize_.height - kPanelTopInScreen});
}

void SKMainLayer::addBackgrounds() {
    auto plate = [this](const char* frame, sg::Point at, sg::Point anchor, double scaleY) {
        auto sprite = tavSprite(this, frame, at, anchor);
        sprite->setScale(kPlateScale);
        sprite->setScaleY(kPlateScale * scaleY);
        sprite->sprite().setBlendMode(sg::BlendMode::Replace);
        return sprite;
    };
    toppanel_ = plate("toppanel.png", {0, 500.25}, {0, 1}, 0.76);
    toplogo_ = tavSprite(this, "vqtitle.png", {0, 500.25}, {0, 1});
    toplogo_->setScale(kTitleScale);
    toplogo_->setZPosition(100);
    if (multiout_) {
        auto badge = tavLabel("MULTI OUT", "Helvetica-Oblique", 6, {19, -2.75}, toplogo_.get());
        badge->setAnchorPoint({0, 1});
        badge->setName("multiout");
    }
    midpanel_ = plate("midpanel.png", {0, 294}, {0, 1}, 0.675);
    botpanel_ = plate("botpanel.png", {0, 33}, {0, 0}, 1);
}

void SKMainLayer::addScreen() {
    for (auto& layer : pagelayer_) {
        layer = std::make_shared<TAVNode>();
        addChild(layer);
    }
    auto backing = tavRect(pagelayer_[0].get(), sg::Color{0.11764706, 0.11764706, 0.11764706, 1}, kScreenCentre,
                           {0.5, 0.5}, {212, 184});
    backing->setName("screenBacking");
    screen_ = SKScreen::screenWithWidth(kScreenWidth, kScreenHeight, *this);
    screen_->setPosition(kScreenCentre);
    screen_->setZPosition(5);
    pagelayer_[0]->addChild(screen_);
}

// Short windows scroll the panel: everything but the scroller moves into a
// layer that the scroller's value places vertically.
void SKMainLayer::addScroller() {
    const double width = screenSize_.width, height = screenSize_.height;
    scroller_ = std::make_shared<TAVScroller>();
    scroller_->setZPosition(200);
    scroller_->setAnchorPoint({0, 1});
    scroller_->setContentSize({std::round((width - kWidthWithoutScroller) / kScaleFactor + 2),
                               std::round(height / kScaleFactor + 1)});
    scroller_->setPosition({666, std::round(toppanel_->position().y + 1)});
    if (width <= kWidthWithoutScroller) {
        scroller_->setVisible(false);
        addChild(scroller_);
        return;
    }
    scrolllayer_ = std::make_shared<sg::Node>();
    const auto children = this->children();
    for (const auto& child : children) {
        child->removeFromParent();
        scrolllayer_->addChild(child);
    }
    addChild(scrolllayer_);
    addChild(scroller_);
    scroller_->setMax(0);
    scroller_->setMin(float((kLayoutHeight - height) / kScaleFactor));
    scroller_->setNormValue(1);
    scroller_->setKnobSize(float(height / kLayoutHeight));
    std::weak_ptr<sg::Node> layer = scrolllayer_;
    scroller_->setHandler([layer](TAVScroller& s) {
        if (auto l = layer.lock()) l->setPosition({l->position().x, s.value()});
    });
    scroller_->handler()(*scroller_);
}

void SKMainLayer::finishSetup() {
    displayTpadMode();
    displayCursors();
    screen_->showPartNumber();
    showPresetName();
    barControl_->setModel(1);
    updateTransportButtons();
    if (stepEditor_) {
        screen_->showEditor();
    } else if (sampleEditor_) {
        screen_->showSampleEditor();
    }
}

int SKMainLayer::currentPartBus() const { return qbdsp_ ? int(qbdsp_->SBusAssign[qbdsp_->curPart & 15]) : 0; }
ScreenServices* SKMainLayer::screen() { return screen_.get(); }
std::shared_ptr<SKPad> SKMainLayer::pad(int index) const {
    return index >= 0 && index < 16 ? pads_[size_t(index)] : nullptr;
}
bool SKMainLayer::anyPadPressed() const {
    for (const auto& p : pads_) {
        if (p && p->pressed()) return true;
    }
    return false;
}

bool SKMainLayer::presentAlert(const std::shared_ptr<TAVAlert>& alert) {
    return audioUnit_ && viewController_ && viewController_->presentAlert(alert);
}
bool SKMainLayer::presentDocumentPicker(PickerRequest request) {
    return viewController_ && viewController_->presentDocumentPicker(std::move(request));
}

}  // namespace tonvaro
