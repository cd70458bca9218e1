// The pattern commands of the app's panel: opening patterns and song
// positions, their labels, WRITE and the pattern menu, renaming, and COPY
// with its paste menus through the shared clipboards.
#include <iterator>
#include <cstring>

#include "app/engine/AppEngine.h"
#include "app/ui/panel/MainLayer.h"
#include "app/ui/panel/PanelPages.h"
#include "app/ui/panel/TAVRater.h"
#include "app/ui/screen/QBScreen.h"
#include "app/ui/widgets/RKButton.h"
#include "app/ui/widgets/TAVCell.h"
#include "app/ui/widgets/TAVTable.h"
#include "engine/core/PlayMode.h"
#include "engine/store/PatternCodes.h"
#include "engine/store/SongList.h"
#include "engine/store/TAVPresetManager.h"
#include "engine/store/UndoMan.h"
#include "panel/EditClipboards.h"
#include "panel/EditCommands.h"
#include "panel/MenuNumbers.h"
#include "panel/PatternCommands.h"
#include "panel/PatternNames.h"
#include "panel/PatternOpening.h"

namespace tonvaro {

namespace {

constexpr int kPlay = 1;
constexpr int kMenus = 6, kSongList = 7;
// A slot number set apart for copying: copyButton saves the current pattern there and exports it
// again as the clipboard's copy.
constexpr int32_t kClipboardSlot = -3;
// The song-mode menu of the pattern commands.
constexpr int32_t kBankBits = 0xF000;

// Browsing modes whose lists show saved patterns.
bool listsPatterns(int mode) { return mode == 1 || (mode >= 3 && mode <= 5); }

}  // namespace

// The pages as the shared clear and paste commands meet them.
class PanelPages::EditPanel : public EditCommandPanel {
public:
    // Made on the stack for a single paste or clear command, so the reference to the pages need
    // only hold for that call.
    explicit EditPanel(PanelPages& pages) : p_(pages) {}
    void showMessage(const std::string& text) override { p_.showMessage(text); }
    void setParameter(QBParam address, float value) override { p_.engine_.safeSetParameter(address, value); }
    void setDefaultParameter(QBParam address) override { p_.engine_.safeSetDefaultParameterValue(address); }
    void refreshControls() override { p_.readControls(); }
    void partChanged() override {
        p_.readControls();
        // Entering the mode that is already open builds its list again, now for the changed part.
        // Mode 0 has no list to rebuild.
        if (p_.screen_ && p_.screen_->selectionMode() != 0) p_.screen_->enterSelectionMode(p_.screen_->selectionMode());
    }
    void mixerPasted() override {
        // A hidden mixer needs no redraw, as openPage refreshes it on opening.
        if (p_.screenPage_ == kMixerPage) p_.refreshMixer();
    }
    void playAgain() override { p_.transportButton(kPlay); }
    void displayPadLabels() override { p_.displayPadLabels(); }
    void selectPart(int part) override { p_.selectPart(part); }

private:
    PanelPages& p_;
};

// Gives the shared opening code its two ways back into the panel: the transport buttons and the
// labels of a pattern by its code. It lives for one openPattern call.
class PanelPages::OpeningPanel : public PatternOpenPanel {
public:
    explicit OpeningPanel(PanelPages& pages) : p_(pages) {}
    void transportButton(int action) override { p_.transportButton(action); }
    void showPresetNameOfPattern(int32_t code) override { p_.showPresetNameOfPattern(code); }

private:
    PanelPages& p_;
};

// Hands the code to the shared function of the same name, which the namespace tells apart from
// this method. The result is true whatever that function did, so callers cannot use it to detect a
// failure.
bool PanelPages::openPattern(int32_t code) {
    OpeningPanel opening(*this);
    tonvaro::openPattern(engine_, code, opening);
    return true;
}

// Labels a pattern by its code, whether or not it is the one sounding. Either label may be absent
// from the result, and the screen then keeps its old text for it.
void PanelPages::showPresetNameOfPattern(int32_t code) {
    if (!screen_) return;
    const PatternLabels labels = labelsOfPattern(engine_, code);
    if (labels.pattern) screen_->setPatternLabel(*labels.pattern);
    if (labels.song) screen_->setSongLabel(*labels.song);
}

// The same for the pattern that is sounding, which differs from the chosen one while a switch
// waits for its bar.
void PanelPages::showPresetName() {
    if (!screen_) return;
    const PatternLabels labels = labelsOfSoundingPattern(engine_);
    if (labels.pattern) screen_->setPatternLabel(*labels.pattern);
    if (labels.song) screen_->setSongLabel(*labels.song);
}

// The questions go to the app's alerts through the screen's question hook.
void PanelPages::present(const std::string& title, const std::string& message, std::vector<std::string> buttons,
                         std::function<void(int)> chosen) {
    // Without a screen or a handler the question is dropped and chosen is not called, so callers
    // must not rely on getting an answer.
    if (!screen_ || !screen_->askHandler) return;
    // The empty optional stands where askText passes its text, so this question has no text to
    // edit. The wrapper drops the text from the answer and passes on just the button's index.
    screen_->askHandler({title, message, std::move(buttons), std::nullopt,
                         [chosen = std::move(chosen)](int button, std::optional<std::string>) { chosen(button); }});
}

void PanelPages::askText(const std::string& title, const std::string& message, const std::string& text,
                         const std::string& ok, std::function<void(int, std::optional<std::string>)> answer) {
    // As in present, a question that cannot be shown gets no answer.
    if (!screen_ || !screen_->askHandler) return;
    screen_->askHandler({title, message, {ok, "Cancel"}, text, std::move(answer)});
}

void PanelPages::refreshPatternList() {
    // Entering the list again rebuilds it. In other modes nothing happens, so callers may use this
    // after any change to the stored patterns.
    if (screen_ && screen_->selectionMode() == kSongList) screen_->enterSelectionMode(kSongList);
}

// ----- WRITE and the pattern menu -----

void PanelPages::writeButton() {
    // WRITE while a control waits for a controller stores the learned map.
    if (midiLearnArmed()) {
        saveMidiLearn();
        return;
    }
    if (engine_.globals.SSongMode != 0) {
        saveCurrentSong();
        return;
    }
    // Only codes whose bits 12 to 15 are clear are written in place: 0x0005 gives 0 and goes on
    // below, while 0x1005 gives 0x1000 and is offered a user slot instead.
    if ((engine_.patternNumber & kBankBits) != 0) {
        present("Save to New?", "Save current pattern into empty User pattern slot?", {"Yes", "Cancel"},
                [this](int button) {
                    // Button 0 is Yes, the first title in the list above; any other answer saves
                    // nothing.
                    if (button == 0) saveToNewSlot(0, "Pattern saved");
                });
        refreshPatternList();
        return;
    }
    // Untouched ends without a message, so the success steps below run just after a real save.
    switch (writeUserPattern(engine_)) {
        case WriteResult::Untouched: return;
        case WriteResult::Failed: showMessage("Pattern not saved!"); return;
        case WriteResult::Saved: break;
    }
    if (screen_ && listsPatterns(screen_->selectionMode())) {
        // The mode is kept in a local because entering mode 0 replaces it. Leaving and returning
        // makes the browsing list show the saved pattern.
        const int mode = screen_->selectionMode();
        screen_->enterSelectionMode(0);
        screen_->enterSelectionMode(mode);
    }
    showPresetName();
    TAVRater::significantEvent(0.5);
    // The event is counted in either case, but the rating call is left out while the pattern
    // plays.
    if ((engine_.playMode & kPlaying) == 0) TAVRater::rate();
    refreshPatternList();
    showMessage("Pattern saved");
}

void PanelPages::saveCurrentSong() {
    if (!tonvaro::saveCurrentSong(engine_)) return;
    showMessage("Song saved");
    showPresetName();
}

void PanelPages::saveToNewSlot(int32_t start, const std::string& message) {
    // The shared function returns the text to show, so its outcome reaches the user without a
    // separate test here. The list is refreshed whatever the outcome was.
    showMessage(tonvaro::saveToNewSlot(engine_, start, message));
    refreshPatternList();
}

void PanelPages::writeMenu() {
    if (engine_.globals.SSongMode != 0) {
        if (!screen_) return;
        // The song editor is closed before the menu of the song's name opens, so the two are not
        // up together.
        screen_->showSongEditor(false);
        screen_->openMenuForParameter(kSongNameEntry);
        return;
    }
    TAVRater::significantEvent(3);
    // The true passed here must match the one in patternMenuChoice. Titles and choices are tied by
    // index alone, and a different flag could make a button run another entry's command.
    present("Pattern Menu", "", patternMenuTitles(true), [this](int button) { patternMenuChoice(button); });
}

void PanelPages::patternMenuChoice(int button) {
    switch (tonvaro::patternMenuChoice(button, true)) {
        case PatternMenuChoice::Rename: rename(); break;
        case PatternMenuChoice::Init: initCurrentPattern(); break;
        // The starting slot is derived from the current pattern, whereas WRITE on a pattern
        // outside the user bank starts from 0.
        case PatternMenuChoice::SaveToNew: saveToNewSlot(saveToNewStart(engine_.patternNumber), "Pattern saved OK"); break;
        case PatternMenuChoice::Revert: revertToSaved(); break;
        case PatternMenuChoice::AddToSong: addToSong(); break;
        case PatternMenuChoice::Cancel: break;
    }
}

void PanelPages::initCurrentPattern() { showMessage(tonvaro::initCurrentPattern(engine_)); }

void PanelPages::revertToSaved() { tonvaro::revertToSaved(engine_); }

void PanelPages::rename() {
    // SHIFT is released, and its light put out, before the question appears.
    if (panel_) panel_->setShiftHeld(false);
    if (shiftButton_) shiftButton_->setValue(0);
    askText("Rename Pattern", "", engine_.patternName, "OK",
                       [this](int button, std::optional<std::string> text) {
                           endRename(button == 1 ? 1 : -1, std::move(text));
                       });
}

// Renames just when the result is 1 and a name came with it. The steps after that run on a cancel
// too, so the labels and the open list return to what the engine holds.
void PanelPages::endRename(int result, std::optional<std::string> name) {
    if (result == 1 && name) {
        if (engine_.renamePattern(engine_.patternNumber, *name)) TAVRater::significantEvent(5);
        else showMessage(kNotRenamedMessage);
    }
    showPresetName();
    if (!screen_) return;
    const int mode = screen_->selectionMode();
    // The song list is rebuilt where it stands. Any other open mode is closed and the menus are
    // opened through the panel, and with no mode open there is nothing to restore.
    if (mode == kSongList) {
        screen_->enterSelectionMode(kSongList);
    } else if (mode != 0) {
        screen_->enterSelectionMode(0);
        if (panel_) panel_->enterSelectionMode(kMenus);
    }
}

// ----- part presets -----

namespace {

constexpr int kPresetList = 2;
// Passed in place of a slot when the typed name is new; an existing name passes its index in the
// user list.
constexpr int32_t kAppendPreset = 0xFFFF;

// The user preset of that name (the first, in list order), if any.
std::optional<int32_t> userPresetNamed(const std::string& name) {
    const plist::Array* presets = QBDSP::userPresetList.array();
    if (!presets) return std::nullopt;
    for (size_t i = 0; i < presets->size(); ++i) {
        const plist::Dictionary* preset = (*presets)[i].dictionary();
        // A row that is not a dictionary gets an empty iterator. The test below checks preset
        // first, so that iterator is not compared or read.
        const auto found = preset ? preset->find("NAME") : plist::Dictionary::const_iterator{};
        // The order of these tests matters: the entry must exist before it is read, and must be a
        // string before it is compared. The match is exact, so "Bass" and "bass" are two presets.
        if (preset && found != preset->end() && found->second.string() && *found->second.string() == name)
            return int32_t(i);
    }
    return std::nullopt;
}

}  // namespace

void PanelPages::savePartPreset() {
    const one_part_param& part = engine_.partRecord(engine_.curPart);
    // The label is a fixed array that may be filled to its last byte without a closing zero, so
    // the length is limited to the array's size.
    std::string name(part.label, strnlen(part.label, sizeof part.label));
    // With the preset list open, the selected row's name is proposed instead of the part's label,
    // which makes overwriting that preset the short way.
    if (screen_ && screen_->selectionMode() == kPresetList)
        if (const TAVCell* cell = screen_->itemTable().selectedCell()) name = cell->string();
    askText("Save part preset", "Enter preset name:", name, "Save",
                       [this](int button, std::optional<std::string> text) {
                           if (button != 1) return;
                           const std::string typed = text.value_or("");
                           if (typed.empty()) {
                               // An empty name asks again from the start, with the proposed name
                               // worked out anew.
                               savePartPreset();
                               return;
                           }
                           const std::optional<int32_t> existing = userPresetNamed(typed);
                           if (!existing) {
                               savePartPresetAs(typed, kAppendPreset);
                               return;
                           }
                           // The second question is answered after this callback has returned, so
                           // the name and slot are captured by value. Choosing Cancel saves
                           // nothing.
                           present("Overwrite?", "Part preset with specified name already exists. Overwrite it?",
                                   {"Overwrite", "Cancel"}, [this, typed, slot = *existing](int choice) {
                                       if (choice == 0) savePartPresetAs(typed, slot);
                                   });
                       });
}

void PanelPages::savePartPresetAs(const std::string& name, int32_t slot) {
    // savePartPreset is given just the slot, so the name has to be in the engine before the call.
    engine_.currentPartPresetName = name;
    const std::optional<uint64_t> id = engine_.savePartPreset(slot);
    if (!id) {
        showMessage("Preset not saved!");
        return;
    }
    // Ties the part to its new preset. From then on, with a nonzero id, WAVE opens the preset list
    // for this part and not the sound list.
    engine_.partRecord(engine_.curPart).presetID = *id;
    if (screen_ && screen_->selectionMode() == kPresetList) screen_->enterSelectionMode(kPresetList);
    showMessage("Preset saved");
}

// A tag of 0x300005 gives code 5, as the mask drops the bits above the low 20. The screen is told
// the whole tag, and just after the engine has deleted the preset, so a failed delete leaves the
// list alone.
void PanelPages::deletePartPreset(int64_t tag) {
    // The row's tag carries the preset's code in its low 20 bits.
    if (!engine_.deletePartPreset(int32_t(tag & 0xFFFFF))) {
        showMessage("Preset not deleted!");
        return;
    }
    showMessage("Preset deleted");
    if (screen_) screen_->presetDeleted(tag);
}

// ----- COPY and paste -----

void PanelPages::showCopyLight() {
    // One light serves both clipboards: it is on while a part or a song position is held.
    if (copyButton_) copyButton_->setValue(editClipboards().holdsPart() || copiedSongPattern_ ? 1 : 0);
}

// The button has two roles. With an empty clipboard it copies the part, mixer, current bar and
// pattern in one go; with a part already held it opens the paste menu. In song mode it works on
// song positions with a clipboard of its own.
void PanelPages::copyButton() {
    if (engine_.globals.SSongMode != 0) {
        copySongPosition();
        return;
    }
    EditClipboards& clipboards = editClipboards();
    if (clipboards.holdsPart()) {
        std::vector<std::string> titles(std::begin(kPasteMenuTitles), std::end(kPasteMenuTitles));
        present("", "", titles, [this](int button) { pasteChoice(button); });
        return;
    }
    const int part = engine_.curPart;
    clipboards.part = engine_.copyPart(part);
    clipboards.mixer = copyMixer(engine_);
    clipboards.fullBar = engine_.copyBar(engine_.curPage);
    // Emptied first, so that if the save below fails no older pattern is left beside the newly
    // copied part.
    clipboards.pattern.reset();
    if (QBPatterns && engine_.savePattern(kClipboardSlot)) clipboards.pattern = QBPatterns->exportPreset(kClipboardSlot);
    showCopyLight();
    showMessage("Part & Pattern Copied");
}

void PanelPages::copySongPosition() {
    if (copiedSongPattern_) {
        present("Paste", "", {"Paste", "Insert & Paste", "Cancel"}, [this](int button) { pasteSongPosition(button); });
        return;
    }
    // The lookup may find nothing at this position. The clipboard then stays empty and neither the
    // light nor the message claims a copy.
    copiedSongPattern_ = Songs().position(engine_.currentSong, engine_.currentSongPattern);
    if (!copiedSongPattern_) return;
    showCopyLight();
    showMessage("Pattern Copied");
}

// 0 pastes over the current position, 1 inserts before it, 2 cancels.
void PanelPages::pasteSongPosition(int choice) {
    const bool pastes = choice == 0 || choice == 1;
    // While a pattern switch is pending the paste is put off. Returning here keeps the clipboard,
    // so the same paste can be tried again after the switch.
    if (pastes && engine_.goToPattern != engine_.patternNumber) {
        showMessage("Wait for pattern change!");
        return;
    }
    // The clipboard can be read without a test because the menu leading here opens just when it is
    // filled.
    if (pastes && pasteIntoCurrentSong(engine_, *copiedSongPattern_, choice == 1)) {
        showPresetName();
        showMessage(choice == 1 ? "Pattern Inserted" : "Pattern Pasted");
        refreshPatternList();
    }
    // Reached after a cancel and after a paste that did not succeed as well, so each of these
    // empties the clipboard and the next COPY copies anew.
    copiedSongPattern_.reset();
    showCopyLight();
}

void PanelPages::pasteChoice(int choice) {
    EditPanel panel(*this);
    // A refused paste leaves the light and the screen as they were. Other outcomes redraw the
    // light, since the clipboard may have changed.
    if (pasteFromClipboards(engine_, choice, panel) == PasteOutcome::Refused) return;
    showCopyLight();
    // The step editor shows the part on screen, so it is brought up to date after the paste.
    if (stepEditor() && screen_) screen_->showPartNumber();
}

// ----- CLEAR -----

void PanelPages::clearButton() {
    TAVRater::significantEvent(3);
    // In song mode CLEAR acts on the current song position through its own menu, and the part's
    // menu is not offered.
    if (engine_.globals.SSongMode != 0) {
        songFuncMenu(engine_.currentSong, engine_.currentSongPattern);
        return;
    }
    // The titles are copied from the shared table in order, so the button index can go to
    // clearChoice unchanged.
    std::vector<std::string> titles(std::begin(kClearMenuTitles), std::end(kClearMenuTitles));
    present("", "", titles, [this](int button) { clearChoice(button); });
}

void PanelPages::clearChoice(int choice) {
    EditPanel panel(*this);
    // The shared command decides what the index clears and calls back through the panel object for
    // messages, parameter changes and redraws.
    clearCurrentPart(engine_, choice, panel);
    if (stepEditor() && screen_) screen_->showPartNumber();
}

}  // namespace tonvaro
