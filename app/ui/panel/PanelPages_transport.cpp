// The transport buttons of the app's panel: PLAY, STOP, REC and TAP (or the
// loop button), tap tempo, the count-in of a recording, and the outside
// tempo sources: the Link session's timeline and MIDI clock.
#include "app/engine/AppEngine.h"
#include "app/engine/LinkTimingRecord.h"
#include "app/ui/panel/ArchiveImportMessages.h"
#include "app/ui/panel/PanelPages.h"
#include "app/ui/screen/QBScreen.h"
#include "app/ui/widgets/QBTouchPad.h"
#include "app/ui/widgets/RKButton.h"
#include "app/ui/widgets/TAVTable.h"
#include "engine/core/PatternParameterAddresses.h"
#include "engine/core/waitForRenderCycle.h"
#include "panel/LoopButton.h"
#include "panel/TransportPanel.h"
#include "panel/TransportRecordStop.h"
#include "platform/time/HostTime.h"

namespace tonvaro {

namespace {

constexpr int kStop = 0, kPlay = 1, kRecord = 2, kTap = 3;
constexpr int kJumpPadMode = 6, kSlicePadMode = 8;
constexpr int kMenus = 6;
// The screen's sync icons.
constexpr int kNoSync = 0, kLinkSync = 1, kMidiClockSync = 3;

void setSteady(RKButton* button, int32_t value) {
    if (!button) return;
    button->setBlinkMode(0);
    button->setValue(value);
}

}  // namespace

// The panel's widgets as the shared transport logic meets them.
class PanelPages::TransportWidgets : public TransportPanel {
public:
    explicit TransportWidgets(PanelPages& pages) : p_(pages) {}

    void updateTransportButtons() override { p_.updateTransportButtons(); }
    void lightPlay() override { setSteady(p_.playButton_.get(), 2); }
    void removeLatch() override {
        if (p_.touchPad_) p_.touchPad_->removeLatch();
    }
    void pressRecord() override { p_.transportButton(kRecord); }
    // While Link has peers the session leads: no count-in, and a paused
    // transport starts again from the top, in step with them.
    bool countsIn() const override { return !p_.engine_.linkConnected(); }
    bool restartsWhenPaused() const override { return p_.engine_.linkConnected(); }
    void requestBeat(double beat) override {
        if (p_.engine_.linkTiming) p_.engine_.linkTiming->requestBeat(beat);
    }
    void pressStop() override { p_.transportButton(kStop); }
    void showPresetName() override { p_.showPresetName(); }
    int32_t selectionMode() const override { return p_.screen_ ? p_.screen_->selectionMode() : 0; }
    bool songListsShowCurrentPosition() const override {
        const QBScreen* screen = p_.screen_.get();
        return screen && screen->folderTable().selectedIndex() == p_.engine_.currentSong &&
               screen->itemTable().selectedIndex() == p_.engine_.currentSongPattern;
    }
    void closeEditorsForRecording() override {
        if (!p_.screen_) return;
        p_.screen_->hideEditor();
        if (!p_.sliceEditor()) return;
        p_.screen_->hideSampleEditor();
        p_.screen_->showSampleEditor();
        p_.displayPadMode();
    }
    // A jump waiting for its synced moment is what keeps JUMP blinking.
    void endJumpSync() override {
        RKButton* jump = p_.jumpButton_.get();
        if (!jump || jump->blinkMode() == 0) return;
        jump->setBlinkMode(0);
        if (p_.padMode() == kJumpPadMode) jump->setValue(1);
    }
    void showMessage(const std::string& text) override { p_.showMessage(text); }
    void setTapButtonValue(int32_t value) override { p_.setTapLight(value); }

private:
    PanelPages& p_;
};

void PanelPages::transportButton(int action) {
    TransportWidgets widgets(*this);
    switch (action) {
        case kStop: pressStop(); break;
        case kPlay: pressPlay(engine_, shiftHeld(), widgets); break;
        case kRecord: pressRecord(engine_, recordUndoSessionID_, widgets); break;
        case kTap: tapTempo(); break;
        default: break;
    }
}

// STOP also ends following MIDI clock: the follower waits for the next
// start, and the app's own tempo (or Link) leads again.
void PanelPages::pressStop() {
    TransportWidgets widgets(*this);
    tonvaro::pressStop(engine_, recordUndoSessionID_, widgets);
    if (!midiClockDetected.load(std::memory_order_relaxed)) return;
    midiClockDetected.store(false, std::memory_order_relaxed);
    engine_.midiClock.reset();
    updateLinkState();
}

// The tapped tempo becomes the pattern's, also under Tempo Lock, which is
// lifted for the one change.
void PanelPages::tapTempo() {
    const std::optional<float> tempo = tapTempo_.tap(hosttime::absoluteTime());
    if (!tempo) return;
    const bool locked = engine_.globals.STempoLock != 0;
    if (locked) engine_.globals.STempoLock = 0;
    engine_.safeSetParameter(kPatternBpm, *tempo);
    if (locked) {
        waitForRenderCycle(engine_);
        engine_.globals.STempoLock = 1;
    }
    if (screen_ && screen_->selectionMode() == kMenus) screen_->enterSelectionMode(kMenus);
}

void PanelPages::updateTransportButtons() {
    const std::optional<TransportLights> lights = transportLightsFor(engine_.playMode);
    if (!lights) return;
    setSteady(recButton_.get(), lights->record);
    if (!lights->playBlinks) {
        setSteady(playButton_.get(), lights->play);
    } else if (playButton_) {
        playButton_->setBlinkMask(2);
        playButton_->setValue(0);
        playButton_->setBlinkMode(1);
    }
}

void PanelPages::updateLinkState() {
    if (!screen_) return;
    if (engine_.linkConnected())
        screen_->showSyncIcon(kLinkSync);
    else
        screen_->showSyncIcon(midiClockDetected.load(std::memory_order_relaxed) ? kMidiClockSync : kNoSync);
}

void PanelPages::setTapLight(int value) {
    if (tapButton_) tapButton_->setValue(value);
}

void PanelPages::loopButtonPressed() {
    TransportWidgets widgets(*this);
    tonvaro::loopButtonPressed(engine_, widgets);
}

void PanelPages::loopButtonReleased() {
    TransportWidgets widgets(*this);
    tonvaro::loopButtonReleased(engine_, widgets);
}

std::shared_ptr<RKButton> PanelPages::recButton() const { return recButton_; }

// A latched touch-pad note belongs to the pattern left; the pads name the
// parts of the pattern now sounding.
void PanelPages::patternChanged() {
    if (touchPad_) touchPad_->removeLatch();
    if (screen_) screen_->showBPM(0);
    // The slices and the jump waiting for its moment belonged to the
    // pattern that went.
    if (padMode() == kSlicePadMode && sliceEditor() && screen_) screen_->hideSampleEditor();
    if (padMode() == kJumpPadMode && jumpSyncMode_ != 0) {
        jumpSyncMode_ = 0;
        if (jumpButton_) {
            jumpButton_->setBlinkMode(0);
            jumpButton_->setValue(1);
        }
    }
    selectPart(engine_.curPart);
    followPatternInBrowser();
    displayPadLabels();
}

// The app's import dialogs take archives when they are there (registered as
// panel effects); without them an archive goes straight in.
void PanelPages::importPatternFile(const std::string& path) {
    if (!runPanelEffect(PanelEffect::ImportPatternFile, 0, path)) showMessage(importPatternArchive(engine_, path));
}

void PanelPages::importBankFile(const std::string& path) {
    if (!runPanelEffect(PanelEffect::ImportBankFile, 0, path)) showMessage(importBankArchive(engine_, path));
}

void PanelPages::importSongFile(const std::string& path) {
    if (!runPanelEffect(PanelEffect::ImportSongFile, 0, path)) showMessage(importSongArchive(engine_, path));
}

void PanelPages::sampleFilesChanged() {}

}  // namespace tonvaro
