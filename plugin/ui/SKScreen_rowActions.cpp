/*
 * Turns swipes on list rows into Delete, Menu and Edit buttons, and carries out the pattern and
 * sample operations behind them. A swipe ends in itemSwipe, which reveals the button; its press
 * comes back through cellButton to deleteSample or to the rename, init and duplicate methods,
 * which check mode and tag again themselves. Imports run in two halves, showDocumentPicker and
 * documentFileProcess, joined by documentPickerOperation_. Removing a sample passes through
 * deleteSample, removeSampleRow and finishSampleRemoval, with a delay before the last so the row
 * can fade before its file is deleted and the list reloaded.
 */
#include "engine/core/GlobalParameterAddresses.h"
#include "engine/core/PlayMode.h"
#include "engine/core/QBDSP.h"
#include "engine/store/FirstStart.h"
#include "engine/store/TAVPresetManager.h"
#include "engine/store/UndoMan.h"
#include "panel/ItemLists.h"
#include "panel/PanelEffect.h"
#include "panel/PatternChain.h"
#include "panel/PatternCommands.h"
#include "panel/PluginSampleFolder.h"
#include "panel/SelectionRows.h"
#include "platform/sg/Actions.h"
#include "platform/ui/TAVAlert.h"
#include "plugin/ui/SKCell.h"
#include "plugin/ui/SKScreen.h"
#include "plugin/ui/SKTable.h"
#include "plugin/ui/ScreenPanel.h"
#include "plugin/ui/TAVLabel.h"

// Row actions: the swipe buttons, the pattern operations, the chain length,
// and the sample browser's imports and removals.
namespace tonvaro {
namespace {


// Reads one integer from a pattern slot's stored preset. A missing store, preset or key gives
// nullopt, so the caller can tell an absent value from a stored 0. A float is cut toward zero, so
// 3.9 reads as 3.
std::optional<int32_t> storedInteger(int32_t slot, const char* key) {
    if (!QBPatterns) return std::nullopt;
    const TAVPreset* preset = QBPatterns->presetForCode(slot);
    const TAVItem* item = preset ? preset->find(key) : nullptr;
    if (!item) return std::nullopt;
    return item->type == TAVItem::kFloat ? int32_t(item->floatValue) : int32_t(item->intValue);
}

}  // namespace

// Direction -1 closes the open samples folder, recognised by singleTable_ showing while itemTable_
// is hidden. Direction 1 reveals a button and needs a row, so row -1 ends it there.
void SKScreen::itemSwipe(int direction, int row) {
    const int mode = panel_->selectionMode();
    if (direction == -1) {
        if (mode == kPartWaveMode && singleTable_->visible() && !itemTable_->visible()) closeSamplesFolder();
        return;
    }
    if (direction != 1 || row == -1) return;
    const int64_t folder = folderTag(folderTable_->selectedIndex());
    switch (mode) {
    case kPartWaveMode: {
        SKTable& list = sampleList();
        // Rows that are files or folders of the user's own sample and
        // wavetable folders; never the action rows nor built-in wavetables.
        if (folder != kUserSampleTag && folder != kWavetableTag) return;
        if (row < 0 || size_t(row) >= list.cells().size()) return;
        const int64_t tag = int64_t(list.cells()[size_t(row)]->tag());
        if (tag == kUserSampleTag || tag == kSubFolderTag) list.showButtonOnCell(row, "Delete");
        break;
    }
    case kPatternMode:
        if (folder > 255) return;
        if (globals().SSongMode != 0) {
            // The cast turns a negative row into a huge number, so this one test covers both ends
            // of the list. The add row gets no button, as no song entry stands behind it.
            if (size_t(row) < itemTable_->cells().size() &&
                int64_t(itemTable_->cells()[size_t(row)]->tag()) != kAddSongEntryTag)
                itemTable_->showButtonOnCell(row, "Menu");
        } else if (itemTable_->selectedIndex() >= 0) {
            // Outside song mode the button goes on the selected row, not the swiped one, so the
            // menu acts on the pattern that is selected.
            itemTable_->showButtonOnCell(itemTable_->selectedIndex(), "Menu");
        }
        break;
    case kMenuMode:
        if (size_t(row) < itemTable_->cells().size() && itemTable_->cells()[size_t(row)]->tag() == kSkinPreset &&
            globals().SSkinPreset != 29)
            itemTable_->showButtonOnCell(row, "Edit");
        break;
    default: break;
    }
}

// Has the engine save into a free user slot and then switches to that slot. The tag only steers
// the search for the slot, with the host slot searched as 0; savePattern is given just the target.
void SKScreen::duplicatePattern(int64_t tag) {
    if (globals().SSongMode != 0) return;
    const int32_t from = tag == kHostSlotTag ? 0 : int32_t(tag);
    if (from < 0 || from > 255 || !QBPatterns) return;
    const int32_t slot = QBPatterns->getEmptyUserPreset(from);
    if (slot < 0) {
        showMessage("No free user patterns!");
        return;
    }
    QBDSP& dsp = engine();
    // Undo, the slot numbers and the message wait until the save has succeeded, so after a failed
    // save this method changes nothing more.
    if (!dsp.savePattern(slot)) return;
    if (undo()) undo()->clear();
    // folderHoldsPattern reads goToPattern while renamePattern compares patternNumber, so both
    // must name the new slot.
    dsp.goToPattern = slot;
    dsp.patternNumber = slot;
    dsp.patternChanged = dsp.patternChanged + 1;
    showMessage("Pattern duplicated");
    enterSelectionMode(kPatternMode);
}

void SKScreen::initPattern(int64_t tag) {
    if (globals().SSongMode != 0) return;
    QBDSP& dsp = engine();
    if (tag != kHostSlotTag && (tag < 0 || tag > 255)) return;
    // Playback stops before the pattern is initialised, so the sequencer does not run on while its
    // data is being replaced.
    if (dsp.playMode & kPlaying) panel_->panelEffect(PanelEffect::StopPlay, 0);
    if (tag == kHostSlotTag) {
        showMessage(initCurrentPattern(dsp));
        return;
    }
    // The row is noted first because entering the mode again may move the selection. It is put
    // back with setSelectedIndex, since selectItem would also open the pattern.
    const int row = itemTable_->selectedIndex();
    initUserPattern(dsp, int32_t(tag));
    enterSelectionMode(kPatternMode);
    itemTable_->setSelectedIndex(row);
    itemTable_->centerSelection(false);
}

void SKScreen::renamePattern(int64_t tag) {
    if (globals().SSongMode != 0) return;
    if (tag == kHostSlotTag) {
        panel_->rename();
        return;
    }
    if (tag < 0 || tag > 255) return;
    // The dialog may answer after this method has returned, so tag is captured by value. Button 1
    // with a text goes ahead, whereas the confirm() callbacks count their buttons from 0.
    auto alert = TAVAlert::inputTextTitle("Rename Pattern", "", QBDSP::getPresetName(int32_t(tag)), "OK", "Cancel",
                                          [this, tag](int button, std::optional<std::string> text) {
                                              if (button != 1 || !text) return;
                                              const bool renamed = engine().renamePattern(int32_t(tag), *text);
                                              enterSelectionMode(kPatternMode);
                                              if (!renamed) showMessage(kNotRenamedMessage);
                                              // The panel's name display needs a refresh just when
                                              // the renamed slot is the one the engine is on.
                                              if (tag == engine().patternNumber) panel_->showPresetName();
                                          });
    present(alert);
}

// The current pattern's chain target and repeat come from the live parameters, so unsaved edits
// count. Slots that chainLengthFromPattern asks for are looked up in the store, and a value
// missing there is passed on as nullopt.
int SKScreen::chainLengthFromCurrentPattern() const {
    const QBDSP& dsp = engine();
    return chainLengthFromPattern(dsp.patternNumber, globals().SSongMode != 0, dsp.patternParams.chainTo,
                                  dsp.patternParams.chainRepeat, [](int32_t slot) {
                                      return ChainItems{storedInteger(slot, "XCHT"), storedInteger(slot, "XCHR")};
                                  });
}

void SKScreen::showDocumentPicker(int operation) {
    // The range test relies on the other two import tags lying between kOpenSampleTag and
    // kImportWavetableTag.
    if (operation < kOpenSampleTag || operation > kImportWavetableTag) return;
    ScreenPanel::PickerRequest request;
    request.folder = operation == kImportFolderTag;
    request.multiple = operation == kImportSamplesTag || operation == kImportWavetableTag;
    request.onPick = [this](std::vector<std::filesystem::path> picked) { documentFileProcess(picked); };
    request.onCancel = [this] { documentPickerOperation_ = 0; };
    panel_->releaseTouches();
    // The operation is stored once the picker is really up, so a refused picker leaves none
    // pending. onPick therefore has to arrive after presentDocumentPicker has returned.
    if (panel_->presentDocumentPicker(std::move(request))) documentPickerOperation_ = operation;
}

void SKScreen::documentFileProcess(const std::vector<std::filesystem::path>& picked) {
    const int operation = documentPickerOperation_;
    // The pending operation is taken and cleared at the start, so a second delivery without a new
    // picker falls through to default.
    documentPickerOperation_ = 0;
    const std::filesystem::path root = firststart::auFolder();
    QBDSP& dsp = engine();
    switch (operation) {
    case kOpenSampleTag: {
        if (picked.empty()) return;
        const bool loaded = dsp.importSample(dsp.curPart, picked.front().string(), std::nullopt);
        panel_->panelEffect(PanelEffect::SelectPart, dsp.curPart);
        showMessage(loaded ? "Sample loaded" : "Sample load error");
        break;
    }
    case kImportSamplesTag: {
        const int count = importSampleFiles(root, picked);
        // Reloading the open folder makes the new files show up as rows without leaving the list.
        loadSamplesList(folderTable_->selectedIndex());
        showMessage(count > 0 ? "Sample(s) imported" : "0 samples imported");
        break;
    }
    case kImportFolderTag:
        if (!picked.empty()) importSampleFolder(root, picked.front());
        loadSamplesList(folderTable_->selectedIndex());
        showMessage("Folder imported");
        break;
    case kImportWavetableTag: {
        const int count = importWavetableFiles(root, picked);
        loadSamplesList(folderTable_->selectedIndex());
        if (count > 0) {
            showMessage(std::to_string(count) + " wavetable(s) imported");
        } else {
            showMessage("0 files imported");
            confirm("Wrong WT format!",
                    "File you attempting to import is not a valid Serum format wavetable.", {"OK"}, [](int) {});
        }
        break;
    }
    default: break;
    }
}

// Starts the removal of a row's file or folder and returns false when the row cannot be deleted. A
// file goes without a question; a subfolder asks first, and the result is then what confirm
// returns, not the user's answer.
bool SKScreen::deleteSample(int row) {
    if (panel_->selectionMode() != kPartWaveMode) return false;
    const int64_t folder = folderTag(folderTable_->selectedIndex());
    if (folder != kUserSampleTag && folder != kWavetableTag) return false;
    SKTable& list = sampleList();
    if (row < 0 || size_t(row) >= list.cells().size()) return false;
    const auto cell = list.cells()[size_t(row)];
    if (cell->hasActions()) return false;
    const int64_t tag = int64_t(cell->tag());
    // The path is relative to the user folder and built from the same parts as in selectItem. With
    // currentSamplePath_ "Drums" and the row text "kick.wav" it becomes "Drums/kick.wav".
    const std::string base = folder == kUserSampleTag ? currentSamplePath_ : std::string("Wave");
    const std::string relative = (std::filesystem::path(base) / cell->text()).string();
    // This has to be noted now, since removeSampleRow clears the selection before the file is
    // gone.
    const bool selected = list.selectedIndex() == row;
    if (tag == kUserSampleTag) {
        removeSampleRow(relative, row, selected);
        return true;
    }
    if (tag == kSubFolderTag)
        return confirm("Delete folder?",
                       "Selected folder will be permanently deleted. This cannot be undone. Are you sure?",
                       {"Delete", "Cancel"}, [this, relative, row, selected](int b) {
                           if (b == 0) removeSampleRow(relative, row, selected);
                       });
    return false;
}

// The row is disabled and faded at once, so it does not look available while its file is waiting
// to be deleted. A row out of range skips this, but the removal still goes on by path.
void SKScreen::removeSampleRow(const std::string& relative, int row, bool selected) {
    SKTable& list = sampleList();
    if (row >= 0 && size_t(row) < list.cells().size()) {
        if (selected) list.setSelectedIndex(-1);
        list.cells()[size_t(row)]->setEnabled(false);
        list.cells()[size_t(row)]->label().run(sg::actions::fadeOut(0.2));
    }
    // The file goes once its row has faded.
    std::weak_ptr<sg::Node> self = weak_from_this();
    // The 0.25 wait outlasts the 0.2 fade. The call holds a weak pointer, so a screen destroyed
    // meanwhile is skipped rather than kept alive or used after its end.
    run(sg::actions::sequence({sg::actions::wait(0.25), sg::actions::call([self, relative, row, selected] {
                                   if (auto screen = std::static_pointer_cast<SKScreen>(self.lock()))
                                       screen->finishSampleRemoval(relative, row, selected);
                               })}));
}

void SKScreen::finishSampleRemoval(const std::string& relative, int row, bool selected) {
    if (!deleteSampleEntry(firststart::auFolder(), relative)) return;
    loadSamplesList(curSampleFolder_);
    // sampleList() is asked after the reload because it chooses the table by what is visible at
    // that moment.
    SKTable& reloaded = sampleList();
    if (!selected) return;
    const int count = int(reloaded.cells().size());
    if (count == 0) return;
    // Going through selectItem can load the neighbour's sound, not just mark it. If row 4 of rows
    // 0 to 4 was removed, 4 rows remain and row 3 is picked; after removing row 1, the former row
    // 2 is picked at index 1.
    selectItem(std::min(row, count - 1));
    reloaded.centerSelection(false);
}

}  // namespace tonvaro
