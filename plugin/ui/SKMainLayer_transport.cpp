// The panel's transport buttons, the loop button and pattern switching.
#include "engine/core/QBDSP.h"
#include "panel/LoopButton.h"
#include "panel/PatternNames.h"
#include "panel/PatternOpening.h"
#include "panel/TransportPanel.h"
#include "panel/TransportRecordStop.h"
#include "plugin/ui/SKButton.h"
#include "plugin/ui/SKMainLayer.h"
#include "plugin/ui/SKScreen.h"
#include "plugin/ui/SKTable.h"
#include "plugin/ui/SKTouchPad.h"
#include "plugin/ui/TAVSprite.h"

namespace tonvaro {

namespace {

constexpr int kStop = 0, kPlay = 1, kRecord = 2;
constexpr int kJumpPadMode = 6;
constexpr int kMixerPage = 1;

// The panel's widgets as the shared transport logic meets them. Made for
// one button press by the panel, which hands it the widgets it owns.
class TransportWidgets : public TransportPanel {
public:
    struct Parts {
        SKMainLayer& panel;
        SKButton* play = nullptr;
        SKButton* record = nullptr;
        SKButton* tap = nullptr;
        SKButton* jump = nullptr;
        SKScreen* screen = nullptr;
        SKTouchPad* touchPad = nullptr;
        int& jumpSyncMode;
        int padMode = 0;
    };
    explicit TransportWidgets(Parts parts) : p_(parts) {}

    void updateTransportButtons() override { p_.panel.updateTransportButtons(); }
    void lightPlay() override {
        if (!p_.play) return;
        p_.play->setBlinkMode(SKButton::kBlinkNone);
        p_.play->setValue(2);
    }
    void removeLatch() override {
        if (p_.touchPad) p_.touchPad->removeLatch();
    }
    void pressRecord() override { p_.panel.transportButton(kRecord); }
    void pressStop() override { p_.panel.transportButton(kStop); }
    void showPresetName() override { p_.panel.showPresetName(); }
    int32_t selectionMode() const override { return p_.panel.selectionMode(); }
    bool songListsShowCurrentPosition() const override {
        const QBDSP* e = p_.panel.qbdsp();
        return p_.screen && e && p_.screen->folderTable().selectedIndex() == e->currentSong &&
               p_.screen->itemTable().selectedIndex() == e->currentSongPattern;
    }
    void closeEditorsForRecording() override {
        if (!p_.screen) return;
        p_.screen->hideEditor();
        if (!p_.panel.sliceEditor()) return;
        p_.screen->hideSampleEditor();
        p_.screen->showSampleEditor();
        p_.panel.displayPadMode();
    }
    void endJumpSync() override {
        if (p_.jumpSyncMode == 0) return;
        p_.jumpSyncMode = 0;
        if (!p_.jump) return;
        p_.jump->setBlinkMode(SKButton::kBlinkNone);
        if (p_.padMode == kJumpPadMode) p_.jump->setValue(1);
    }
    void showMessage(const std::string& text) override {
        if (p_.screen) p_.screen->showMessage(text);
    }
    void setTapButtonValue(int32_t value) override {
        if (p_.tap) p_.tap->setValue(value);
    }

private:
    Parts p_;
};

class OpeningPanel : public PatternOpenPanel {
public:
    explicit OpeningPanel(SKMainLayer& panel) : panel_(panel) {}
    void transportButton(int action) override { panel_.transportButton(action); }
    void showPresetNameOfPattern(int32_t code) override { panel_.showPresetNameOfPattern(code); }

private:
    SKMainLayer& panel_;
};

void setSteady(SKButton* button, int32_t value) {
    if (!button) return;
    button->setBlinkMode(SKButton::kBlinkNone);
    button->setValue(value);
}

}  // namespace

void SKMainLayer::transportButton(int action) {
    if (!qbdsp_) return;
    TransportWidgets widgets({*this, playButton_.get(), recButton_.get(), tapButton_.get(), jumpButton_.get(),
                              screen_.get(), touchPad_.get(), jumpSyncMode_, padMode_});
    switch (action) {
        case kStop: pressStop(*qbdsp_, RecordUndoSessionID_, widgets); break;
        case kPlay: pressPlay(*qbdsp_, shiftHeld_, widgets); break;
        case kRecord: pressRecord(*qbdsp_, RecordUndoSessionID_, widgets); break;
        default: break;
    }
}

void SKMainLayer::loopButtonPressed() {
    if (!qbdsp_) return;
    TransportWidgets widgets({*this, playButton_.get(), recButton_.get(), tapButton_.get(), jumpButton_.get(),
                              screen_.get(), touchPad_.get(), jumpSyncMode_, padMode_});
    tonvaro::loopButtonPressed(*qbdsp_, widgets);
}

void SKMainLayer::loopButtonReleased() {
    if (!qbdsp_) return;
    TransportWidgets widgets({*this, playButton_.get(), recButton_.get(), tapButton_.get(), jumpButton_.get(),
                              screen_.get(), touchPad_.get(), jumpSyncMode_, padMode_});
    tonvaro::loopButtonReleased(*qbdsp_, widgets);
}

void SKMainLayer::updateTransportButtons() {
    if (!qbdsp_) return;
    const std::optional<TransportLights> lights = transportLightsFor(qbdsp_->playMode);
    if (!lights) return;
    setSteady(recButton_.get(), lights->record);
    if (!lights->playBlinks) {
        setSteady(playButton_.get(), lights->play);
    } else if (playButton_) {
        playButton_->blinkMask = 2;
        playButton_->setValue(0);
        playButton_->setBlinkMode(SKButton::kBlinkFast);
    }
}

void SKMainLayer::lightUpThePlay() {
    setSteady(recButton_.get(), 0);
    setSteady(playButton_.get(), 2);
}

void SKMainLayer::changeTapOrLoop() {
    if (!tapButton_) return;
    setSteady(tapButton_.get(), 0);
    tapButton_->setText("");
    if (loopButtonIcon_) loopButtonIcon_->setHidden(false);
}

void SKMainLayer::mutesHaveChanged() {
    if (screenPage_ == kMixerPage) refreshMixer();
    if (screen_) screen_->showPartColor();
}

void SKMainLayer::openPattern(int32_t code) {
    if (!qbdsp_) return;
    OpeningPanel opening(*this);
    tonvaro::openPattern(*qbdsp_, code, opening);
}

void SKMainLayer::openPattern2(int32_t code) {
    if (!qbdsp_ || !isPostedPatternCode(code)) return;
    const bool loopSet = qbdsp_->LoopStart != 0;
    if (postedOpenLeavesSelection(loopSet, selectionMode_, qbdsp_->globals.SSongMode != 0)) enterSelectionMode(0);
    openPattern(code);
}

std::optional<std::string> SKMainLayer::makeNameOfPattern(int32_t code) const {
    return qbdsp_ ? tonvaro::makeNameOfPattern(*qbdsp_, code) : std::nullopt;
}

void SKMainLayer::showPresetNameOfPattern(int32_t code) {
    if (!qbdsp_ || !screen_) return;
    const PatternLabels labels = labelsOfPattern(*qbdsp_, code);
    if (labels.song) screen_->setSongLabel(*labels.song);
    if (labels.pattern) screen_->setPatternLabel(*labels.pattern);
}

void SKMainLayer::showPresetName() {
    if (!qbdsp_ || !screen_) return;
    const PatternLabels labels = labelsOfSoundingPattern(*qbdsp_);
    if (labels.song) screen_->setSongLabel(*labels.song);
    if (labels.pattern) screen_->setPatternLabel(*labels.pattern);
}

std::string SKMainLayer::stringByRemovingNonAsciiCharacters(const std::string& text) {
    return tonvaro::stringByRemovingNonAsciiCharacters(text);
}

}  // namespace tonvaro
