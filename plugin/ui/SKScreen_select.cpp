/*
 * Routes picks in the lists by selection mode: a pick may load a sound or preset, change a
 * parameter, open a pattern or just move the cursor. A folder pick goes through selectFolder,
 * which fills the item list and in some modes passes straight on to selectItem. Both share the
 * remembered state of the lists, such as menuCursors_ per menu folder and patternTablePosition_
 * per bank, so returning to a folder restores its place. Undo entries are made before the value
 * they protect is changed.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/GlobalParameterAddresses.h"
#include "engine/core/PartParameterNumbers.h"
#include "engine/core/QBDSP.h"
#include "engine/core/global_settings.h"
#include "engine/store/PatternCodes.h"
#include "engine/store/SongList.h"
#include "engine/store/UndoMan.h"
#include "platform/files/Resources.h"
#include "panel/ItemLists.h"
#include "panel/MenuNumbers.h"
#include "panel/PanelEffect.h"
#include "panel/SelectionRows.h"
#include "panel/SkinPresets.h"
#include "plugin/ui/SKCell.h"
#include "plugin/ui/SKScreen.h"
#include "plugin/ui/SKTable.h"
#include "plugin/ui/TAVLabel.h"
#include "plugin/ui/ScreenPanel.h"
#include "engine/store/FirstStart.h"

// Item and folder picks: what choosing a row does in each browsing mode.
namespace tonvaro {
namespace {

// selectItem and selectFolder set menuIdle_ back to this value on a pick, except on the main
// display.
constexpr int kMenuIdleMax = 3600;
// Lists of two actions whose pick only moves the selection: the action
// itself is taken on ENTER.
constexpr int32_t kSelectOnlyLists[] = {0x8101, 0x8103};

}  // namespace

// Borrowed pointer: the engine keeps ownership. It may be null, so callers test it before use.
UndoMan* SKScreen::undo() const { return engine().undoMan.get(); }

// Turns a part parameter number into its address for the current part. With curPart outside 0 to
// 15 the number comes back unchanged.
int SKScreen::partAddress(int number) const {
    const int part = engine().curPart;
    return part >= 0 && part < 16 ? int(partParamAddress(part, number)) : number;
}

// The sample browser uses either table. singleTable_ counts only while itemTable_ is hidden, and
// itemTable_ is the answer even when neither shows. Ask again after the layout changes instead of
// keeping the reference.
SKTable& SKScreen::sampleList() const {
    return !itemTable_->visible() && singleTable_->visible() ? *singleTable_ : *itemTable_;
}

// Undo for sound, filter, modulator and insert effect picks is recorded in these handlers and not
// in selectItem. Calls of selectItem from code, such as the one after a sample is removed,
// therefore add no such entry.
void SKScreen::wireListHandlers() {
    itemTable_->setSelectHandler([this](int row) {
        if (panel_->selectionMode() == kPartWaveMode && undo()) undo()->addUndoForPart(engine().curPart);
        selectItem(row);
    });
    folderTable_->setSelectHandler([this](int row) { selectFolder(row); });
    singleTable_->setSelectHandler([this](int row) {
        const int mode = panel_->selectionMode();
        if (undo()) {
            if (mode == kPartWaveMode) undo()->addUndoForPart(engine().curPart);
            // The numbers 15, 16 and 19 must match those in selectItem, or undo would restore a
            // different parameter from the one changed.
            if (mode >= kFilterMode && mode <= kInsertEffectMode)
                undo()->addUndoForParameter(QBParam(partAddress(mode == kFilterMode ? 15 : mode == kModulatorMode ? 16 : 19)));
        }
        selectItem(row);
    });
    // The table reports row, then direction, while itemSwipe takes them the other way round. Both
    // are ints, so a mix-up would still compile.
    for (SKTable* table : {itemTable_.get(), folderTable_.get(), singleTable_.get()})
        table->setSwipeHandler([this](int row, int direction) { itemSwipe(direction, row); });
    // A second pick of the same row acts as ENTER in the menu and the sound lists. In pattern mode
    // it leaves for the main display, unless the song editor is open.
    itemTable_->setTwiceSelectHandler([this](int) {
        const int mode = panel_->selectionMode();
        if (mode == kMenuMode || mode == kPartWaveMode) {
            enterButton();
        } else if (mode == kPatternMode && !panel_->songEditor()) {
            panel_->setSelectionMode(kMainDisplay);
            panel_->enterSelectionMode(kMainDisplay);
        }
    });
    singleTable_->setTwiceSelectHandler([this](int) {
        if (panel_->selectionMode() == kPartWaveMode) enterButton();
    });
    for (SKTable* table : {itemTable_.get(), singleTable_.get()})
        table->setCellButtonHandler([this, table](const std::shared_ptr<SKCell>& cell) {
            const auto& cells = table->cells();
            // The handler is given the cell, not its row, so the row is looked up at the moment of
            // the press. A cell that is no longer in the table is ignored.
            const auto it = std::find(cells.begin(), cells.end(), cell);
            if (it == cells.end()) return;
            cellButton(table == itemTable_.get(), int(it - cells.begin()));
        });
}

// In the sound browser the button may sit in either table, and deleteSample checks row and folder
// itself. The other modes use itemTable_ alone, hence the itemList test before a tag is read.
void SKScreen::cellButton(bool itemList, int row) {
    const int mode = panel_->selectionMode();
    if (mode == kPartWaveMode) {
        deleteSample(row);
        return;
    }
    if (!itemList || row < 0 || size_t(row) >= itemTable_->cells().size()) return;
    const int64_t tag = int64_t(itemTable_->cells()[size_t(row)]->tag());
    if (mode == kPatternMode && globals().SSongMode == 0) {
        // Buttons are numbered from 0 in list order, so Cancel is 3 and matches none of the tests.
        // The tag is captured rather than the row, since it still names the pattern if rows move
        // while the question is open.
        confirm(itemTable_->cells()[size_t(row)]->text(), "",
                {"Rename Pattern", "Init Pattern", "Duplicate Pattern", "Cancel"}, [this, tag](int b) {
                    if (b == 0) renamePattern(tag);
                    if (b == 1) initPattern(tag);
                    if (b == 2) duplicatePattern(tag);
                });
    } else if (mode == kMenuMode && tag == kSkinPreset) {
        editCurrentSkin();
    }
}

// Makes the skin now in use the starting point of the custom one. The values are copied before
// SSkinPreset changes, so the copy holds the current look and not what the switch may bring in.
void SKScreen::editCurrentSkin() {
    QBDSP& dsp = engine();
    global_settings& g = dsp.globals;
    dsp.CustomSSkinH = g.SSkinH;
    dsp.CustomSSkinS = g.SSkinS;
    dsp.CustomSSkinB = g.SSkinB;
    dsp.CustomSSkinTexture = g.SSkinTexture;
    dsp.CustomSSkinScreenHue = g.SSkinScreenHue;
    dsp.CustomSSkinScreenSat = g.SSkinScreenSat;
    dsp.CustomSSkinGlow = g.SSkinGlow;
    dsp.CustomSSkinButtons = g.SSkinButtons;
    dsp.CustomSSkinKnobs = g.SSkinKnobs;
    dsp.CustomSSkinPad = g.SSkinPad;
    dsp.CustomSSkinPads = g.SSkinPads;
    dsp.CustomSSkinFont = g.SSkinFont;
    g.SSkinPreset = kCustomSkinPreset;
    panel_->safeSetParameter(kSkinPreset, kCustomSkinPreset);
    // Waiting for a render cycle gives the parameter change time to take effect before the menu is
    // entered again.
    panel_->waitForRenderCycle();
    enterSelectionMode(kMenuMode);
}

// Carries out the pick of row i for the current mode. The index is handed to a table and the cell
// read back through selectedCell, so in the branches that load or set something an index without a
// cell ends the pick first.
void SKScreen::selectItem(int i) {
    const int mode = panel_->selectionMode();
    if (mode == kMainDisplay) return;
    menuIdle_ = kMenuIdleMax;
    QBDSP& dsp = engine();
    if (mode == kMenuMode && valueTable_) {
        valueTable_->setSelectedIndex(i);
        valueTable_->centerSelection(true);
        const auto cell = valueTable_->selectedCell();
        if (!cell || std::ranges::find(kSelectOnlyLists, valueTableParameter_) != std::end(kSelectOnlyLists)) return;
        // The output bus goes through setBusForCurrentPart and so skips the undo entry and
        // changeParameter below.
        if (valueTableParameter_ == kOutputTo) {
            setBusForCurrentPart(int(cell->tag()));
            return;
        }
        if (undo()) undo()->addUndoForParameter(QBParam(valueTableParameter_));
        changeParameter(valueTableParameter_, float(int64_t(cell->tag())));
        return;
    }
    if (mode == kMenuMode) {
        itemTable_->setSelectedIndex(i);
        curMenuItem_ = i;
        itemTable_->centerSelection(true);
        folderTable_->centerSelection(true);
        // The row is remembered for its folder, so that selectFolder can return to it.
        if (curMenuFolder_ >= 0 && size_t(curMenuFolder_) < menuCursors_.size()) menuCursors_[size_t(curMenuFolder_)] = i;
        return;
    }
    if (mode == kPartWaveMode) {
        SKTable& list = sampleList();
        if (list.cells().empty()) return;
        list.setSelectedIndex(i);
        list.hideCellButtons();
        const auto cell = list.selectedCell();
        if (!cell) return;
        const int part = dsp.curPart;
        const int64_t tag = int64_t(cell->tag());
        // Rows with tags from 0x10000 up are just marked, without loading a sound. kWavetableTag
        // and kUserSampleTag are tested further down, so they have to lie below this limit.
        if (tag >= 0x10000) {
            list.centerSelection(true);
            return;
        }
        // Read before the pick changes the part, because resetEditParams is told whether the type
        // is a new one. Picking tag 3 on a part already of type 3 passes false.
        const int64_t typeBefore = int64_t(dsp.getParameter(QBParam(partAddress(kPartType))));
        if (tag == kWavetableTag) {
            const auto path = files::resourcePath("Waves/" + cell->text(), "tvw");
            if (path) dsp.importSample(part, path->string(), "/tVwT/" + cell->text());
        } else if (tag == kUserSampleTag) {
            // User samples and user wavetables share one tag, so the selected folder tells them
            // apart. The base folder must agree with the one in deleteSample, or the file removed
            // would not be the one loaded from that row.
            const bool wavetables = folderTag(folderTable_->selectedIndex()) == kWavetableTag;
            const std::string folder = wavetables ? "Wave" : currentSamplePath_;
            const auto path = firststart::auFolder() / folder / cell->text();
            dsp.importSample(part, path.string(), folder);
        } else {
            panel_->safeSetParameter(partAddress(kPartType), float(tag));
        }
        // Another kind of sound starts from neutral sample and oscillator edits.
        resetEditParams(tag != typeBefore);
        panel_->updateEditLabels();
        list.centerSelection(true);
        if (&list == itemTable_.get()) folderTable_->centerSelection(true);
        showPartNumber();
        // Rows that were merely marked have returned earlier and keep the part's presetID.
        dsp.partRecord(part).presetID = 0;
        return;
    }
    if (mode == kPartPresetMode) {
        if (itemTable_->cells().empty()) return;
        itemTable_->setSelectedIndex(i);
        itemTable_->hideCellButtons();
        const auto cell = itemTable_->selectedCell();
        if (!cell) return;
        if (undo()) {
            // The undo entry has to be taken before loadPartPreset overwrites the part.
            undo()->separate();
            undo()->addUndoForPart(dsp.curPart);
        }
        // Notes are ended and a render cycle passes before the part's values are exchanged, so
        // held notes do not run on into the new preset.
        dsp.safeAllNotesOff(dsp.curPart);
        panel_->waitForRenderCycle();
        dsp.loadPartPreset(int32_t(cell->tag()));
        panel_->refreshAllControls();
        // The host sees the loaded values (the panel passes it on to its audio unit).
        panel_->panelEffect(PanelEffect::UpdateAllParameters, 0);
        panel_->updateEditLabels();
        itemTable_->centerSelection(true);
        folderTable_->centerSelection(true);
        showPartNumber();
        return;
    }
    if (mode >= kFilterMode && mode <= kInsertEffectMode) {
        singleTable_->setSelectedIndex(i);
        singleTable_->centerSelection(true);
        const auto cell = singleTable_->selectedCell();
        if (!cell) return;
        const int number = mode == kFilterMode ? 15 : mode == kModulatorMode ? 16 : 19;
        panel_->safeSetParameter(partAddress(number), float(int64_t(cell->tag())));
        showPartNumber();
        return;
    }
    if (mode == kPatternMode) {
        const bool songMode = globals().SSongMode != 0;
        // While the value table is up in song mode, a pick just marks a pattern and stores the
        // scroll offset; no pattern is opened.
        if (valueTable_ && songMode) {
            valueTable_->setSelectedIndex(i);
            valueTable_->centerSelection(true);
            songPatternsTableY_ = valueTable_->scrollOffset();
            return;
        }
        for (const auto& cell : itemTable_->cells()) cell->label().setHidden(false);
        if (songMode) {
            // The add row is an action, not an entry: it opens the pattern table and returns
            // before the selection moves off the current entry.
            if (i >= 0 && size_t(i) < itemTable_->cells().size() &&
                int64_t(itemTable_->cells()[size_t(i)]->tag()) == kAddSongEntryTag) {
                showAddPatternTable(0);
                return;
            }
            if (panel_->songEditor() && SEButtonCurrent_ == 1) setSEButtonCurrent(0);
        }
        itemTable_->setSelectedIndex(i);
        itemTable_->centerSelection(true);
        folderTable_->centerSelection(true);
        const auto cell = itemTable_->selectedCell();
        if (!cell) return;
        const int64_t tag = int64_t(cell->tag());
        if (!songMode) {
            panel_->openPattern(int32_t(tag));
            return;
        }
        if (panel_->songEditor()) updateSongEditLayer();
        const auto current = Songs().song(dsp.currentSong);
        // A song counts as modified when it has the key CHG, whatever the value stored there.
        const bool changed = current && current->count("CHG") != 0;
        // The question comes up when the pick leaves a modified song; moving within that song
        // opens the entry directly.
        if (dsp.currentSong != folderTable_->selectedIndex() && changed) {
            std::string name = "Song";
            if (const auto it = current->find("NAME"); it != current->end() && it->second.string()) name = *it->second.string();
            std::string file;
            if (const auto it = current->find("FILE"); it != current->end() && it->second.string()) file = *it->second.string();
            const int32_t code = int32_t(tag);
            // The pick is finished in the answer, so code and file are copied into it. Saving has
            // to come before revertSongs, or the edits would be dropped before they were written.
            // Both answers go on to open the picked entry.
            confirm("Save song ''" + name + "''?", "Your song has been modified. Save or discard changes?",
                    {"Save", "Discard"}, [this, code, file](int b) {
                        if (b == 0) engine().saveSong(file);
                        if (undo()) undo()->clear();
                        engine().revertSongs();
                        panel_->openPattern(code);
                    });
            return;
        }
        panel_->openPattern(int32_t(tag));
    }
}

// Tells whether a folder row holds the pattern the engine is heading for. Song positions and the
// own slot are tested before the number ranges, so that these special codes are not taken for a
// bank.
bool SKScreen::folderHoldsPattern(int row) const {
    const int32_t g = engine().goToPattern;
    const int split = std::clamp(globals().SUserBankSplit, 0, 4);
    if (patterncodes::isSongPosition(g)) return row == patterncodes::songOf(g);
    if (g == patterncodes::kOwnSlot) return row == 0;
    // Codes above 4095 come after the user banks. With split 2 those fill 1 << 2 = 4 rows, so code
    // 4096 lies in row 1 + 4 = 5; unsplit it lies in row 2.
    if (g > 4095) return row == (g >> 12) + (split > 0 ? 1 << split : 1);
    if (g < 0) return false;
    // At split 2 a bank row holds 256 >> 2 = 64 patterns, so code 130 gives 130 / 64 + 1 = 3.
    // Unsplit, the user patterns share row 1.
    return row == (split > 0 ? g / (256 >> split) + 1 : 1);
}

void SKScreen::selectFolder(int i) {
    const int mode = panel_->selectionMode();
    if (mode == kMainDisplay) return;
    menuIdle_ = kMenuIdleMax;
    switch (mode) {
    case kPartWaveMode:
        curSampleFolder_ = i;
        folderTable_->setSelectedIndex(i);
        folderTable_->centerSelection(true);
        // Cleared before the list is loaded, so that a subfolder opened earlier does not carry
        // over into the new folder.
        currentSamplePath_.clear();
        loadSamplesList(i);
        showCurrentOsc(false);
        break;
    case kPartPresetMode:
        folderTable_->setSelectedIndex(i);
        folderTable_->centerSelection(true);
        loadPresetsList(folderTag(i));
        // Through selectItem this loads the folder's first preset into the part at once, rather
        // than just marking it.
        selectItem(0);
        break;
    case kMenuMode:
        // Set before selectItem is called, because that stores the picked row under
        // curMenuFolder_.
        curMenuFolder_ = i;
        folderTable_->setSelectedIndex(i);
        folderTable_->centerSelection(true);
        loadMenuItemList(i);
        selectItem(i >= 0 && size_t(i) < menuCursors_.size() ? menuCursors_[size_t(i)] : 0);
        itemTable_->centerSelection(false);
        break;
    case kPatternMode: {
        const bool songMode = globals().SSongMode != 0;
        // The scroll offset belongs to the bank being left, so it has to be saved before
        // curBankIndex_ changes and before other rows are loaded.
        if (!songMode && curBankIndex_ >= 0 && size_t(curBankIndex_) < patternTablePosition_.size())
            patternTablePosition_[size_t(curBankIndex_)] = itemTable_->scrollOffset();
        if (!songMode) curBankIndex_ = i;
        folderTable_->setSelectedIndex(i);
        folderTable_->centerSelection(true);
        // The folder with the engine's target pattern is left to showCurrentPattern, and the saved
        // scroll offset is not applied there.
        if (folderHoldsPattern(i)) {
            showCurrentPattern(true, false);
            return;
        }
        loadPatternItemList(i);
        // The saved offset is applied once the bank's own rows are in the table, as it refers to
        // them.
        if (!songMode && curBankIndex_ >= 0 && size_t(curBankIndex_) < patternTablePosition_.size())
            itemTable_->gotoPosition(patternTablePosition_[size_t(curBankIndex_)]);
        break;
    }
    default: break;
    }
}

}  // namespace tonvaro
