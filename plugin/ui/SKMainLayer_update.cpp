// The frame loop: once a frame the panel polls what the render thread left
// in the engine (the refresh ring, counters, flags and meters) and redraws,
// and carries out the engine's main-thread requests.
#include "engine/core/QBDSP.h"
#include "panel/EraseUnderCursors.h"
#include "panel/MidiLearnMessages.h"
#include "panel/MidiLearnTimeout.h"
#include "panel/PartMeterReading.h"
#include "panel/SelectionModeRequest.h"
#include "plugin/TonvaroAudioUnit.h"
#include "plugin/ui/PanelViewController.h"
#include "plugin/ui/SKBar.h"
#include "plugin/ui/SKButton.h"
#include "plugin/ui/SKChannel.h"
#include "plugin/ui/SKMainLayer.h"
#include "plugin/ui/SKPad.h"
#include "plugin/ui/SKScreen.h"
#include "plugin/ui/SKTouchPad.h"
#include "plugin/ui/TAVLabel.h"
#include "plugin/ui/TAVSprite.h"

namespace tonvaro {
namespace {

constexpr sg::Color kOfflineBar{0.6666667, 0, 0, 1};
constexpr int kMenuIdleWithAlert = 3600;
constexpr int kTapFlashFrames = 6, kLoopFlashFrames = 12;
constexpr int kSliceMode = 8, kJumpMode = 6, kEraseMode = 7;

// Frames left of the tap button's beat flash, shared by every panel of the process.
int tapButtonCounter = 0;
// The last part page the cursor was followed to, shared by every panel.
int followedCursorPage = -1;

}  // namespace

void SKMainLayer::update() {
    if (!qbdsp_) return;
    frameCount_ += 1;
    screen_->update();
    touchPad_->update();
    performPostedRequests();
    checkOffline();
    followCursor();
    blinkShiftLock();
    advanceLearnTimer();
    displayCursors();
    displayPads();
    flashTapButton();
    countMenuIdle();
    followPatternChange();
    showKick();
    if (padMode_ == kEraseMode) eraseUnderCursors();
    if (screenPage_ == 0) showPartMeter();
    if (screenPage_ == 1) updateMixer();
    showCopyLight();
    drainRefreshRing();
    showLearnedController();
    updateControls();
}

// The engine's posted requests are carried out here while the panel is the
// unit's panel; otherwise the host's worker takes them.
void SKMainLayer::performPostedRequests() {
    if (audioUnit_ && audioUnit_->mainlayer() == static_cast<FrontPanelServices*>(this)) {
        audioUnit_->performPostedRequests();
    }
}

void SKMainLayer::checkOffline() {
    switch (renderWatch_.check(now(), qbdsp_->timeOfLastRender)) {
        case RenderWatch::Change::WentOffline:
            screen_->toptitle().setText("Unit Offline or Bypassed");
            screen_->bar1().setColor(kOfflineBar);
            openPage(0, false);
            break;
        case RenderWatch::Change::CameBack:
            screen_->showBPM(0);
            if (selectionMode_ != kMainDisplay) screen_->enterSelectionMode(selectionMode_);
            screen_->bar1().setColor(screen_->bar2().color());
            break;
        case RenderWatch::Change::None: break;
    }
}

void SKMainLayer::followCursor() {
    if (!globals().SFollowCursor) return;
    const int page = int(qbdsp_->partRecord(qbdsp_->curPart).cursor_page % 8);
    if (page == followedCursorPage) return;
    followedCursorPage = page;
    if (page == qbdsp_->curPage) return;
    qbdsp_->curPage = page;
    displayPads();
    if (stepEditor_) {
        editStepMulti_ = 0;
        screen_->setStepCursor(page * 16 + editStep_ % 16);
    }
}

void SKMainLayer::blinkShiftLock() {
    if (shiftLock_) screen_->setBarHighlight((frameCount_ & 16) != 0);
}

// A pending learn ends after 15 seconds without a controller: the count
// restarts only when a controller arrives (see showLearnedController).
void SKMainLayer::advanceLearnTimer() {
    if (!midiLearnControl_) return;
    if (midiLearnTimedOut(learnTimer_, 0)) cancelMidiLearn();
}

void SKMainLayer::flashTapButton() {
    const bool flashes = globals().STapOrLoop == 0 || qbdsp_->LoopEnd != 0;
    if (tapButtonCounter > 0 && flashes && --tapButtonCounter == 0) tapButton_->setValue(0);
    if (qbdsp_->beatWas && flashes) {
        qbdsp_->beatWas = false;
        tapButton_->setValue(1);
        tapButtonCounter = globals().STapOrLoop == 0 ? kTapFlashFrames : kLoopFlashFrames;
    }
}

// An idle list closes by itself, unless an alert is open over the panel.
void SKMainLayer::countMenuIdle() {
    int idle = screen_->menuIdle();
    if (idle > 0) screen_->setMenuIdle(--idle);
    if (idle >= 1 || selectionMode_ == kMainDisplay || selectionMode_ == kPatternSelector || globals().SSongMode)
        return;
    if (viewController_ && viewController_->isPresentingAlert()) {
        screen_->setMenuIdle(kMenuIdleWithAlert);
    } else {
        enterSelectionMode(kMainDisplay);
    }
}

void SKMainLayer::followPatternChange() {
    if (qbdsp_->patternChanged <= 0) return;
    refreshAllControls();
    if (audioUnit_) audioUnit_->updateAllParameters();
    touchPad_->removeLatch();
    showPresetName();
    screen_->showMFX();
    screen_->showPartNumber();
    if (padMode_ == kSliceMode && sliceEditor_) screen_->hideSampleEditor();
    if (padMode_ == kJumpMode && jumpSyncMode_) {
        jumpSyncMode_ = 0;
        jumpButton_->setBlinkMode(SKButton::kBlinkNone);
        jumpButton_->setValue(1);
    }
    displayPadMode();
    if (selectionMode_ == kMenus && !globals().SSongMode) enterSelectionMode(kMainDisplay);
    displayPadLabels();
    qbdsp_->patternChanged = qbdsp_->patternChanged - 1;
    if (selectionMode_ == kPatternSelector) screen_->updatePatternCursor();
}

void SKMainLayer::showKick() {
    if (!qbdsp_->kickWas) return;
    touchPad_->blowSpeaker(qbdsp_->kickAmplitude);
    qbdsp_->kickWas = false;
}

// ERASE pad mode: a held pad clears its part's step under the play cursor.
void SKMainLayer::eraseUnderCursors() {
    std::array<bool, 16> held{};
    for (size_t i = 0; i < held.size(); ++i) held[i] = pads_[i] && pads_[i]->pressed();
    tonvaro::eraseUnderCursors(*qbdsp_, held, EraseUndoSessionID_);
}

void SKMainLayer::showPartMeter() {
    const int part = qbdsp_->curPart & 15;
    const bool enginePeak = globals().SAnimation < 2 || selectionMode_ != kMainDisplay || sampleEditor_ ||
                            sliceEditor_ || stepEditor_;
    const float peak =
        enginePeak ? float(qbdsp_->partPeaks[qbdsp_->partPeakValid & 1][part]) : curPartPeak_;
    const PartMeterReading reading = readPartMeter(globals().SMeters, peak, qbdsp_->partRmsSums[part]);
    if (reading.peakLevel) setPartMeter(*reading.peakLevel);
    if (reading.rmsLevel) setPartMeter(*reading.rmsLevel);
}

void SKMainLayer::setPartMeter(int level) {
    partMeter_.show(level);
    const auto& opacities = partMeter_.opacities();
    for (size_t k = 0; k < opacities.size(); ++k) partIndicator_[k]->setOpacity(opacities[k]);
}

void SKMainLayer::drainRefreshRing() {
    for (int32_t address = 0; qbdsp_->refreshUIParameter.read(address);) updateControlWithParameter(QBParam(address));
}

void SKMainLayer::showLearnedController() {
    if (!midiLearnControl_) return;
    const std::optional<std::string> caught = caughtControllerText(*qbdsp_);
    if (!caught) return;
    learnTimer_ = 0;
    screen_->showMessage(*caught);
}

void SKMainLayer::updateControls() {
    for (const auto& button : buttons_) button->update();
    for (const auto& strip : channel_) {
        if (strip) strip->update();
    }
}

}  // namespace tonvaro
