// The edit commands of WRITE, COPY and UNDO: saving the pattern, clearing
// and initialising parts, copy and paste through the process-wide
// clipboards, and undo and redo through the engine's undo history. Choices
// are offered in alerts, which only a panel shown by a unit can present.
#include "engine/core/PlayMode.h"
#include "engine/core/QBDSP.h"
#include "engine/core/QBParameters.h"
#include "engine/store/PatternCodes.h"
#include "engine/store/SampleCache.h"
#include "engine/store/SongList.h"
#include "engine/store/TAVPresetManager.h"
#include "engine/store/UndoMan.h"
#include "panel/EditClipboards.h"
#include "panel/EditCommands.h"
#include "panel/PartClearing.h"
#include "panel/PatternCommands.h"
#include "platform/ui/TAVAlert.h"
#include "plugin/TonvaroAudioUnit.h"
#include "plugin/ui/SKButton.h"
#include "plugin/ui/SKMainLayer.h"
#include "plugin/ui/SKScreen.h"

namespace tonvaro {
namespace {

// Turns presses of WRITE, COPY and UNDO into changes of the engine's pattern, part or song, then
// redraws whatever those changes made stale. Song mode is checked first in most commands, because
// there the buttons act on the song or its steps, or do nothing. Commands that need a decision go
// through an alert whose button index comes back to a choice method, so the order of the titles
// and the handling of the index must agree. Clear and paste work through a small adapter that
// gives the shared commands access to this panel. COPY's light follows the part clipboard and the
// copied song step, so it is refreshed when either changes here.
constexpr int kMixerPage = 1;
constexpr int kSongList = 7;
constexpr int kMenus = 6;
constexpr int32_t kClipboardSlot = -3;
constexpr std::size_t kMaxNameLength = 20;

// Codes 0 to 4095 and the own slot can be written in place; 4096, unless it is the own slot, makes
// WRITE ask for a new slot instead.
bool isUserPattern(int32_t code) { return (code >= 0 && code <= 4095) || code == patterncodes::kOwnSlot; }

// The panel as the shared clear and paste commands meet it: parameters go
// through the unit, so that the host sees them.
class PluginEditPanel : public EditCommandPanel {
public:
    // The adapter keeps a plain reference. It is built on the stack for one command and must not
    // outlive the call it is passed to.
    explicit PluginEditPanel(SKMainLayer& panel) : p_(panel) {}
    void showMessage(const std::string& text) override {
        if (p_.skScreen()) p_.skScreen()->showMessage(text);
    }
    void setParameter(QBParam address, float value) override { p_.safeSetParameter(address, value); }
    void setDefaultParameter(QBParam address) override { p_.safeSetDefaultParameterValue(address); }
    void refreshControls() override {
        p_.refreshAllControls();
        // The unit is told as well as the panel, since a paste or clear can alter many parameters
        // at once. A panel running on an engine alone has no unit and skips this.
        if (p_.audioUnit()) p_.audioUnit()->updateAllParameters();
    }
    void partChanged() override {
        refreshControls();
        // An open list is entered again on the screen so that it shows the changed part; mode 0
        // means none is open.
        if (p_.selectionMode() != 0 && p_.skScreen()) p_.skScreen()->enterSelectionMode(p_.selectionMode());
    }
    void partPasted() override {
        if (p_.stepEditor() && p_.skScreen()) p_.skScreen()->refreshAutomation();
    }
    void mixerPasted() override {
        if (p_.screenPage() == kMixerPage) p_.refreshMixer();
    }
    void playAgain() override { p_.transportButton(1); }
    void displayPadLabels() override { p_.displayPadLabels(); }
    void selectPart(int part) override { p_.selectPart(part); }

private:
    SKMainLayer& p_;
};

}  // namespace

void SKMainLayer::presentChoices(const std::string& title, const std::string& message,
                                 std::vector<std::string> buttons, std::function<void(int)> chosen) {
    auto alert = TAVAlert::alertWithTitle(title, message, buttons,
                                          [chosen](int button, std::optional<std::string>) { chosen(button); });
    // An alert the panel could not present is released here, as nothing else will take it over.
    if (alert && !presentAlert(alert)) alert->release();
}

// ----- WRITE -----

void SKMainLayer::writeButton() {
    // Learning takes priority over saving: while a control is armed, WRITE stores the assignment
    // and leaves the pattern alone.
    if (midiLearnControl_) {
        saveMidiLearn();
        return;
    }
    if (globals().SSongMode != 0) {
        saveSong();
        return;
    }
    if (!isUserPattern(qbdsp_->patternNumber)) {
        presentChoices("Save to New?", "Save current pattern into empty User pattern slot?", {"Yes", "Cancel"},
                       [this](int button) {
                           if (button == 0) saveToNewSlot(0, "Pattern saved");
                       });
        if (selectionMode_ == kSongList) screen_->enterSelectionMode(kSongList);
        return;
    }
    // An untouched pattern ends the command silently, a failed write gives just its message, and
    // only a real save goes on to refresh the lists and the name.
    switch (writeUserPattern(*qbdsp_)) {
        case WriteResult::Untouched: return;
        case WriteResult::Failed: screen_->showMessage("Pattern not saved!"); return;
        case WriteResult::Saved: break;
    }
    if (selectionMode_ == 1 || (selectionMode_ >= 3 && selectionMode_ <= 5)) {
        // The mode is copied first because the first call below changes selectionMode_, and the
        // second needs the old value to reopen the same list.
        const int mode = selectionMode_;
        enterSelectionMode(mode);  // leaves the mode
        enterSelectionMode(mode);  // and shows its list again
    }
    showPresetName();
    if (selectionMode_ == kSongList) screen_->enterSelectionMode(kSongList);
    screen_->showMessage("Pattern saved");
}

void SKMainLayer::saveSong() {
    // When nothing was saved, neither the message nor the name on the screen changes.
    if (!saveCurrentSong(*qbdsp_)) return;
    screen_->showMessage("Song saved");
    showPresetName();
}

void SKMainLayer::writeMenu() {
    if (globals().SSongMode != 0) return;
    presentChoices("Pattern Menu", "", patternMenuTitles(false), [this](int button) { patternMenuChoice(button); });
}

void SKMainLayer::patternMenuChoice(int button) {
    // The qualified name reaches the free function, which the member of the same name would
    // otherwise hide. Its false must match the one given to patternMenuTitles, or the button index
    // would be read against a different menu.
    switch (tonvaro::patternMenuChoice(button, false)) {
        case PatternMenuChoice::Rename: rename(); break;
        case PatternMenuChoice::Init: initCurrentPattern(); break;
        case PatternMenuChoice::SaveToNew:
            saveToNewSlot(saveToNewStart(qbdsp_->patternNumber), "Pattern saved OK");
            if (selectionMode_ == kSongList) screen_->enterSelectionMode(kSongList);
            break;
        case PatternMenuChoice::Revert: revertToSaved(*qbdsp_); break;
        default: break;
    }
}

void SKMainLayer::initCurrentPattern() { screen_->showMessage(tonvaro::initCurrentPattern(*qbdsp_)); }

// Saves the pattern into the first free user slot from `start` (wrapping)
// and makes that slot the current pattern.
void SKMainLayer::saveToNewSlot(int32_t start, const std::string& message) {
    screen_->showMessage(tonvaro::saveToNewSlot(*qbdsp_, start, message));
}

void SKMainLayer::rename() {
    // SHIFT is let go in both the state and the button's light before the dialog opens, so the
    // panel does not stay shifted behind it.
    setShiftHeld(false);
    shiftButton_->setValue(0);
    auto alert = TAVAlert::inputTextTitle("Rename Pattern", "", qbdsp_->patternName, "OK", "Cancel",
                                          [this](int button, std::optional<std::string> text) {
                                              endRename(button == 1 ? 1 : -1, std::move(text));
                                          });
    if (alert && !presentAlert(alert)) alert->release();
}

void SKMainLayer::endRename(int result, std::optional<std::string> name) {
    // A name longer than 20 bytes is cut to its first 20. Any result other than 1 leaves the
    // pattern's name as it was.
    if (result == 1 && name) qbdsp_->patternName = name->substr(0, kMaxNameLength);
    showPresetName();
    if (selectionMode_ == kSongList)
        screen_->enterSelectionMode(kSongList);
    else if (selectionMode_ != 0)
        enterSelectionMode(kMenus);
    // Saving comes last, once the new name is in the engine, so that the written pattern carries
    // it.
    if (result == 1) writeButton();
}

// ----- COPY: copy, paste and the clear menu -----

void SKMainLayer::pressCopy() {
    if (shiftHeld_)
        clearButton();
    else
        copyButton();
}

void SKMainLayer::showCopyLight() {
    copyButton_->setValue(editClipboards().holdsPart() || copiedSongPattern_ ? 1 : 0);
}

// One button serves both directions: the first press fills the clipboards, and while they hold a
// part the next press offers the paste menu.
void SKMainLayer::copyButton() {
    if (globals().SSongMode != 0) {
        copySongStep();
        return;
    }
    EditClipboards& clipboards = editClipboards();
    if (!clipboards.holdsPart()) {
        const int part = qbdsp_->curPart;
        clipboards.part = qbdsp_->copyPart(part);
        clipboards.mixer = copyMixer(*qbdsp_);
        clipboards.fullBar = qbdsp_->copyBar(qbdsp_->curPage);
        // The old pattern is dropped first, so a failed save leaves this clipboard empty rather
        // than pairing the new part with an earlier pattern. The current pattern gets here by
        // being saved to the scratch slot and exported from it.
        clipboards.pattern.reset();
        if (QBPatterns && qbdsp_->savePattern(kClipboardSlot)) clipboards.pattern = QBPatterns->exportPreset(kClipboardSlot);
        showCopyLight();
        screen_->showMessage("Part & Pattern Copied");
        return;
    }
    std::vector<std::string> titles(std::begin(kPasteMenuTitles), std::end(kPasteMenuTitles));
    presentChoices("", "", titles, [this](int button) { pasteChoice(button); });
}

void SKMainLayer::copySongStep() {
    if (copiedSongPattern_) {
        presentChoices("Paste", "", {"Paste", "Insert & Paste", "Cancel"}, [this](int button) { pasteSongStep(button); });
        return;
    }
    // The step is looked up by the current song and position. If there is none, the clipboard
    // stays empty and COPY stays dark.
    copiedSongPattern_ = Songs().position(qbdsp_->currentSong, qbdsp_->currentSongPattern);
    if (!copiedSongPattern_) return;
    showCopyLight();
    screen_->showMessage("Pattern Copied");
}

// Writes the copied step over the current song step, or before it.
void SKMainLayer::pasteIntoSong(bool insert) {
    // The copied step must be held when this is called, as it is dereferenced without a check.
    if (!pasteIntoCurrentSong(*qbdsp_, *copiedSongPattern_, insert)) return;
    screen_->showMessage(insert ? "Pattern Inserted" : "Pattern Pasted");
    if (selectionMode_ == kSongList) screen_->enterSelectionMode(kSongList);
}

// 0 pastes over the current song step, 1 inserts before it, 2 cancels.
void SKMainLayer::pasteSongStep(int choice) {
    // Pasting waits until no pattern change is pending, for example while goToPattern is 12 and
    // patternNumber still 11. Returning here keeps the copied step, so the paste can be tried
    // again.
    if ((choice == 0 || choice == 1) && qbdsp_->goToPattern != qbdsp_->patternNumber) {
        screen_->showMessage("Wait for pattern change!");
        return;
    }
    if (choice == 0 || choice == 1) pasteIntoSong(choice == 1);
    // The step is given up after a paste and on Cancel alike, so cancelling also empties the song
    // clipboard and the next COPY takes a new step.
    copiedSongPattern_.reset();
    showCopyLight();
}

void SKMainLayer::pasteChoice(int choice) {
    PluginEditPanel panel(*this);
    // A refused paste leaves the light and the screen as they were.
    if (pasteFromClipboards(*qbdsp_, choice, panel) == PasteOutcome::Refused) return;
    showCopyLight();
    if (stepEditor_) screen_->showPartNumber();
}

void SKMainLayer::clearButton() {
    if (globals().SSongMode != 0) return;
    std::vector<std::string> titles(std::begin(kClearMenuTitles), std::end(kClearMenuTitles));
    presentChoices("", "", titles, [this](int button) { clearChoice(button); });
}

void SKMainLayer::clearChoice(int choice) {
    PluginEditPanel panel(*this);
    clearCurrentPart(*qbdsp_, choice, panel);
    if (stepEditor_) screen_->showPartNumber();
}

void SKMainLayer::clearPartNotes(int part, int bar) { tonvaro::clearPartNotes(*qbdsp_, part, bar); }

void SKMainLayer::initPartSound(int part) {
    // Each default is set through the panel's own parameter path by this callback, not written to
    // the engine directly.
    tonvaro::initPartSound(*qbdsp_, part, [this](int32_t address) { safeSetDefaultParameterValue(QBParam(address)); });
}

// ----- UNDO -----

void SKMainLayer::pressUndo() { undoRedo(shiftHeld_ ? 1 : -1); }

void SKMainLayer::undoRedo(int direction) {
    // Direction 1 redoes and -1 undoes. The engine must have an undo history here, since the
    // pointer is followed without a check. The failure text is kept until the redrawing below is
    // done, so that it is not drawn over.
    const std::optional<std::string> failure = undoOrRedo(*qbdsp_->undoMan, direction);
    if (qbdsp_->playMode & kRecording) transportButton(2);
    refreshAllControls();
    if (audioUnit_) audioUnit_->updateAllParameters();
    // Modes 1 to 6 are listed again in any case, the song list only in song mode.
    const bool relist = (selectionMode_ >= 1 && selectionMode_ <= 6) ||
                        (selectionMode_ == kSongList && globals().SSongMode != 0);
    if (relist) screen_->enterSelectionMode(selectionMode_);
    if (stepEditor_) {
        screen_->showEditor();
        // A selection of several steps is dropped, and the cursor returns to the single step being
        // edited.
        editStepMulti_ = 0;
        screen_->setStepCursor(editStep_);
        screen_->refreshAutomation();
    }
    if (failure) screen_->showMessage(*failure);
    // Selecting the current part again brings the part display into line with what undo or redo
    // restored.
    selectPart(qbdsp_->curPart);
    showPresetName();
    if (sampleEditor_) screen_->showSampleEditor();
    qbdsp_->midiBonds = 0;
}

}  // namespace tonvaro
