#include "app/ui/panel/MainLayer.h"

#include <algorithm>
#include <cmath>

#include "app/engine/AppEngine.h"
#include "app/ui/panel/PanelContent.h"
#include "app/ui/panel/PendingPatternImport.h"
#include "app/ui/screen/QBScreen.h"
#include "app/ui/widgets/AppDrawing.h"
#include "engine/store/PatternCodes.h"
#include "engine/store/TAVFile.h"
#include "engine/store/UndoMan.h"
#include "panel/ChordsFile.h"
#include "panel/PatternNames.h"
#include "panel/PatternOpening.h"
#include "panel/SelectionModeRequest.h"
#include "panel/SkinCustomState.h"

namespace tonvaro {

namespace {

constexpr double kBackgroundScale = 1.3027344;
constexpr float kMaxFrameRate = 240, kHighTierRate = 90;
constexpr int32_t kSkinPresetMask = 0x457;
// Where the title frame centres its word mark, in frame points: the title is
// placed so that the mark stands over the screen, clear of the edit page's
// section titles.
constexpr double kTitleMarkCentre = 153;

struct BackgroundSprite {
    const char* frame;
    sg::Point tablet, phone480, phone;
    sg::Point anchor;
    double tabletScaleY, phone480ScaleY, phoneScaleY;
};

constexpr BackgroundSprite kBackground[] = {
    {"toppanel.png", {0, 500.25}, {0, 392}, {0, 376}, {0, 1}, 1, 1, 0.8},
    {"vqtitle.png", {48, 500.25}, {48, 392}, {48, 376}, {0, 1}, 1, 1, 0.8},
    {"midpanel.png", {0, 275}, {0, 170}, {0, 170}, {0, 1}, 0.79, 0.79, 0.675},
    {"botpanel.png", {0, 0}, {0, -33}, {0, 0}, {0, 0}, 1.14, 0.57, 0.57},
};

}  // namespace

MainLayer::MainLayer(AppEngine& engine, SettingsHost& host, PanelContent& content, const DeviceClass& device)
    : engine_(engine), host_(host), content_(content), device_(device), screenServices_(content) {
    setChildOrigin(sg::ChildOrigin::ContentCorner);
    setRotationConvention(sg::RotationConvention::ClockwiseDegrees);
    const float scale = device_.uiScale;
    iphxMargin_ = 46;
    if (device_.isWideIPad)
        iphxMargin_ = std::round(float((device_.viewSize.width / scale - 667) * 0.5 * scale));
    iphxW_ = 812 - 2 * iphxMargin_;
    if (!device_.isNotchedIPhone && !device_.isWideIPad) iphxMargin_ = 0;

    TAVFile::checkFolderAtPath(TAVFile::pathToGroupsFile("", TAVFile::kProductFolder));
    setContentSize(device_.viewSize);
    emptyRefreshRing();
    state_ = PanelSettings::loadSettings(engine_, host_, midi_);
    loadChordsFile(engine_);

    setAnchorPoint({0, 0});
    setScale(scale);
    app::sheets().addSheet("Background");
    addBackground();
    addPageLayers();
    addScreenFrame();
    content_.build(*this);

    content_.setPadMode(state_.padMode);
    content_.selectPart(state_.currentPart);
    applyStoredSkin();
    if (engine_.undoMan) engine_.undoMan->clear();
    engine_.globals.SSongMode = (state_.currentPattern & patterncodes::kSongPositionBit) ? 1 : 0;
    content_.enterSongMode();
    openPattern(state_.currentPattern);
    enterSelectionMode(0);
    if (state_.screenPage) content_.openPage(*state_.screenPage);
    if (device_.isIPhone480) setPosition({position().x, position().y + 31});
    if (device_.isNotchedIPhone || device_.isWideIPad) setPosition({iphxMargin_, 0});
    addBlacking();
    engine_.setMainlayer(this);
}

MainLayer::~MainLayer() {
    if (engine_.getMainlayer() == this) engine_.setMainlayer(nullptr);
    engine_.panelShiftHeld = false;
}

void MainLayer::setShiftHeld(bool held) {
    shiftHeld_ = held;
    engine_.panelShiftHeld = held;
}

// What the render thread queued before the panel existed is stale: the
// controls are read afresh as they are built.
void MainLayer::emptyRefreshRing() {
    int32_t address = 0;
    while (engine_.refreshUIParameter.read(address)) {
    }
}

void MainLayer::addBackground() {
    for (const BackgroundSprite& b : kBackground) {
        const bool tablet = device_.isIPad, small = device_.isIPhone480;
        const sg::Point at = tablet ? b.tablet : small ? b.phone480 : b.phone;
        auto sprite = app::tavSprite(this, b.frame, at, b.anchor);
        // Named after the frame without ".png": the skin finds and retextures them.
        const std::string_view frame = b.frame;
        sprite->setName(std::string(frame.substr(0, frame.find('.'))));
        const double scaleY = tablet ? b.tabletScaleY : small ? b.phone480ScaleY : b.phoneScaleY;
        sprite->setScale(kBackgroundScale, kBackgroundScale * scaleY);
        if (std::string_view(b.frame) == "vqtitle.png") {
            sprite->setPosition({device_.screenCentre().x - kTitleMarkCentre * kBackgroundScale, at.y});
            continue;
        }
        double widen = 1;
        if (device_.isNotchedIPhone) widen = 1.2173913;
        else if (device_.isWideIPad) widen = (device_.viewSize.width / device_.uiScale) / 667;
        if (widen == 1) continue;
        sprite->setXScale(sprite->xScale() * widen);
        sprite->setPosition({at.x - iphxMargin_ / device_.uiScale, at.y});
    }
}

void MainLayer::addPageLayers() {
    for (auto& layer : pagelayer_) {
        layer = app::makeNode();
        addChild(layer);
    }
}

// The dark surround of the screen, on the edit page; the screen itself comes
// with the content.
void MainLayer::addScreenFrame() {
    const sg::Size size = device_.screenSize();
    auto frame = app::tavRect(pagelayer_[0].get(), app::rgbColor(30, 30, 30), device_.screenCentre(), {0.5, 0.5},
                              {size.width + 4, size.height + 4});
    frame->setName("screenFrame");
}

// The dark overlay the settings page fades in under itself.
void MainLayer::addBlacking() {
    const double x = device_.isWideIPad ? -position().x - 4 : -position().x;
    const sg::Size view{device_.viewSize.width / device_.uiScale, device_.viewSize.height / device_.uiScale};
    auto blacking = app::tavRect(this, app::rgbaColor(20, 20, 20, 80), {x, 0}, {0, 0}, view);
    blacking->setName("blacking");
    blacking->setHidden(true);
}

// The stored preset is put out of the way first, so that applying it is a
// change and never saves the current look over the user's own skin.
void MainLayer::applyStoredSkin() {
    const int32_t preset = engine_.globals.SSkinPreset;
    engine_.globals.SSkinPreset = preset ^ kSkinPresetMask;
    content_.changeSkinPresetTo(preset);
    engine_.globals.SSkinPreset = preset;
}

void MainLayer::openPattern(int32_t code) {
    if (content_.openPattern(code)) return;
    engine_.loadDuduvaPattern(code);
    engine_.safeSwitchPattern();
    showPresetName();
}

// The content decides whether the part changes (not while automation
// records).
void MainLayer::selectPart(int part) {
    if (part < 0 || part > 15) return;
    content_.selectPart(part);
    state_.currentPart = engine_.curPart;
    if (QBScreen* screen = content_.screen()) screen->schedulePartChange();
}

void MainLayer::enterSelectionMode(int mode) {
    QBScreen* screen = content_.screen();
    if (!screen) return;
    screen->setMenuIdle(kMenuIdleFrames);
    const SelectionModeChange change = resolveSelectionMode(screen->selectionMode(), mode);
    if (change.pressEnter) {
        screen->enterButton();
        return;
    }
    content_.lightSelectionMode(change.mode);
    screen->enterSelectionMode(change.mode);
}

// Requests from other threads may only name user patterns, song positions
// and the three special codes; a factory pattern is opened from the panel.
void MainLayer::openPattern2(int32_t code) {
    if (!isPostedPatternCode(code)) return;
    const int mode = content_.screen() ? content_.screen()->selectionMode() : 0;
    if (postedOpenLeavesSelection(engine_.LoopStart != 0, mode, engine_.globals.SSongMode != 0)) enterSelectionMode(0);
    openPattern(code);
}

void MainLayer::updateTransportButtons() { content_.updateTransportButtons(); }

void MainLayer::mutesHaveChanged() {
    if (state_.screenPage == 1) content_.refreshMixer();
    screenServices_.showPartColor();
}

void MainLayer::displayPadMode() { content_.displayPadMode(); }

void MainLayer::selectPart2(int32_t part) { selectPart(part); }

void MainLayer::tempoChanged() {
    if (QBScreen* screen = content_.screen()) screen->showBPM(0);
}

void MainLayer::specialMidiControl(int32_t command, int32_t value, int32_t kind) {
    content_.specialMidiControl(command, value, kind);
}

// The labels follow the open pattern only once it sounds.
void MainLayer::showPresetName() {
    QBScreen* screen = content_.screen();
    if (!screen) return;
    const PatternLabels labels = labelsOfSoundingPattern(engine_);
    if (labels.pattern) screen->setPatternLabel(*labels.pattern);
    if (labels.song) screen->setSongLabel(*labels.song);
}

void MainLayer::stopRecording() { content_.stopRecording(); }

void MainLayer::showParameter2(int32_t address) { content_.showParameter(QBParam(address)); }

void MainLayer::changeTapOrLoop() { content_.changeTapOrLoop(); }

void MainLayer::transportButton(int action) { content_.transportButton(action); }

ScreenServices* MainLayer::screen() { return content_.screen() ? &screenServices_ : nullptr; }

void MainLayer::update(double dt) {
    if (dt > 0) {
        const float rate = std::min(float(1 / dt), kMaxFrameRate);
        smoothedFrameRate_ = 0.95f * smoothedFrameRate_ + 0.05f * rate;
        frameCountShift_ = smoothedFrameRate_ >= kHighTierRate ? 1 : 0;
        sinceStart_ += dt;
    }
    ++frameCount_;
    // Frame steps add up with rounding: the mark is due within a microsecond.
    if (!startMarked_ && sinceStart_ >= kStartMarkSeconds - 1e-6) markSuccessfulStart();
    followCursor();
    importPendingPattern();
    content_.updateControls();
    content_.displayCursorsAndPads();
    flashTapOnBeat();
    closeIdleMenu();
    followPatternChange();
    kickSpeaker();
    if (state_.screenPage.value_or(0) == 0) updatePartMeter();
    else content_.updateMixer();
    drainRefreshRing();
}

void MainLayer::markSuccessfulStart() {
    startMarked_ = true;
    PanelSettings::markSuccessfulStart();
}

// A pattern archive is imported once no pattern switch is pending; while one
// is, the import waits for the next frame instead of being dropped.
void MainLayer::importPendingPattern() {
    auto& pending = PendingPatternImport::shared();
    if (pending.delay > 0 && --pending.delay > 0) return;
    if (!pending.path || engine_.goToPattern != engine_.patternNumber) return;
    const std::string path = std::move(*pending.path);
    pending.path.reset();
    content_.importPatternFile(path);
}

// With Follow Cursor on, the pads show the bar the current part plays.
void MainLayer::followCursor() {
    if (engine_.globals.SFollowCursor == 0) return;
    const int page = int(engine_.partRecord(engine_.curPart).cursor_page);
    if (page == lastFollowPage_) return;
    lastFollowPage_ = page;
    if (page != engine_.curPage) engine_.curPage = page;
}

// The TAP button (or the loop button while a loop is set) flashes on each
// beat; the loop button without a loop leaves the beat for later.
void MainLayer::flashTapOnBeat() {
    const bool loopButton = engine_.globals.STapOrLoop != 0;
    const bool flashes = !loopButton || engine_.LoopEnd != 0;
    if (tapButtonCounter_ > 0 && flashes && --tapButtonCounter_ == 0) content_.setTapLight(0);
    if (!engine_.beatWas || !flashes) return;
    engine_.beatWas = false;
    content_.setTapLight(1);
    tapButtonCounter_ = (loopButton ? 12 : 6) << frameCountShift_;
}

void MainLayer::kickSpeaker() {
    if (!engine_.kickWas) return;
    content_.blowSpeaker(engine_.kickAmplitude);
    engine_.kickWas = false;
}

// The current part's meter by the Meters setting: 0 peak, 2 peak then RMS,
// else RMS.
void MainLayer::updatePartMeter() {
    constexpr int kPeakHoldFrames = 40;
    if (partMeterShift_ != frameCountShift_) {
        partMeter_.emplace(kPeakHoldFrames << frameCountShift_);
        partMeterShift_ = frameCountShift_;
    }
    const int part = engine_.curPart & 15;
    const int meters = engine_.globals.SMeters;
    if (meters == 0 || meters == 2)
        partMeter_->show(PartMeter::levelOf(engine_.partPeaks[engine_.partPeakValid & 1][part]));
    if (meters != 0)
        partMeter_->show(PartMeter::levelOf(std::sqrt(std::max(0.0, engine_.partRmsSums[part]) * 0x1p-14) * 1.414));
    content_.showPartMeter(partMeter_->opacities());
}

// A browsing mode left untouched closes by itself, except in song mode.
void MainLayer::closeIdleMenu() {
    QBScreen* screen = content_.screen();
    if (!screen || screen->menuIdle() <= 0) return;
    screen->setMenuIdle(screen->menuIdle() - 1);
    if (screen->menuIdle() < 1 && screen->selectionMode() != 0 && engine_.globals.SSongMode == 0)
        enterSelectionMode(0);
}

// One pattern change is handled per frame.
void MainLayer::followPatternChange() {
    if (engine_.patternChanged <= 0) return;
    content_.patternChanged();
    showPresetName();
    if (QBScreen* screen = content_.screen()) {
        screen->showMFX();
        if (screen->selectionMode() == kMenus && engine_.globals.SSongMode == 0) enterSelectionMode(0);
    }
    PanelSettings::rememberCurrentPattern(engine_.patternNumber);
    displayPadMode();
    engine_.patternChanged = engine_.patternChanged - 1;
}

void MainLayer::drainRefreshRing() {
    int32_t address = 0;
    while (engine_.refreshUIParameter.read(address)) content_.updateControlWithParameter(QBParam(address));
}

void MainLayer::saveSettings() {
    state_.currentPart = engine_.curPart;
    keepCustomSkinEdits(engine_);
    PanelSettings::saveSettings(engine_, state_);
}

}  // namespace tonvaro
