/*
 * Fills the folder and item lists of the sound, part preset and pattern browsers and turns a
 * picked row into a change in the engine. The tags on the rows link the two sides: the load
 * methods put tagged rows into a list, the select methods read a row's tag to decide what to
 * import, load or open, and the show methods look up the row that matches the engine's state. The
 * item loaders for sounds and patterns read the selected folder's tag from the folder list, so
 * that list must be filled first. The sound browser remembers its place in curSampleFolder_ and
 * currentSamplePath_, the pattern browser in curBankIndex_ and one scroll offset per bank.
 */
#include <algorithm>
#include <filesystem>

#include "app/ui/screen/QBScreen.h"
#include "app/ui/widgets/TAVCell.h"
#include "app/ui/widgets/TAVTable.h"
#include "engine/core/PartParameterNumbers.h"
#include "engine/core/PlayMode.h"
#include "engine/core/QBDSP.h"
#include "engine/core/waitForRenderCycle.h"
#include "engine/store/PatternCodes.h"
#include "engine/store/SampleCache.h"
#include "engine/store/SongList.h"
#include "engine/store/TAVPresetManager.h"
#include "engine/store/UndoMan.h"
#include "panel/ItemLists.h"
#include "panel/SampleFolderListing.h"
#include "panel/SelectionRows.h"
#include "platform/files/Resources.h"
#include "platform/sg/Actions.h"
#include "platform/sg/Timing.h"

// The sound, preset and pattern browsers (selection modes 1, 2 and 7): their
// lists come from the shared screen model; the app's browser differs from
// the plug-in's in having no host pattern slot and a divider before the
// user's sound group.
namespace tonvaro {

namespace {

// Clamped to 0..kParts - 1 so that the result can index the part records whatever curPart holds.
int currentPart(const QBDSP& engine) { return std::clamp(int(engine.curPart), 0, kParts - 1); }

std::string patternName(int32_t code) { return QBDSP::getPresetName(code); }

// The row of a list whose tag is `tag`, or -1.
int rowOfTag(const TAVTable& table, int64_t tag) {
    // Tags are compared as signed 64-bit numbers, and the first of several equal tags wins.
    for (int i = 0; i < table.cellCount(); ++i)
        if (int64_t(table.tagOfCell(i)) == tag) return i;
    return -1;
}

// Compares the shown text exactly and returns the first match or -1. A folder and a file may show
// the same text, so a caller that needs one kind must check the row's tag as well.
int rowOfText(const TAVTable& table, const std::string& text) {
    for (int i = 0; i < table.cellCount(); ++i)
        if (table.cellAtIndex(i)->string() == text) return i;
    return -1;
}

// A tag without a row passes -1 on, the index used here for no selection, so an old selection does
// not stay behind.
void selectTag(TAVTable& table, int64_t tag) {
    table.setSelectedIndex(rowOfTag(table, tag));
    table.centerSelection(false);
}

}  // namespace

// A row outside the list, including the -1 of an empty selection, gives -1 instead of reading a
// cell that does not exist; loadPatternItemList then leaves its list empty.
int64_t QBScreen::folderTag(int row) const {
    if (row < 0 || row >= folderTable_->cellCount()) return -1;
    return int64_t(folderTable_->tagOfCell(row));
}

// The files of a user sub-folder are in the single full-width list, other sounds in the item
// column. Which one is meant is read from their visibility, so call this after the columns have
// been switched.
TAVTable& QBScreen::sampleList() const {
    return itemTable_->isHidden() && !singleTable_->isHidden() ? *singleTable_ : *itemTable_;
}

// --- Sound sources (mode 1) ---

void QBScreen::loadSamplesFolderList() {
    loadRows(*folderTable_, sampleFolderRows(QBDSP::pcmSampleList, true), tableFontSize_);
}

// Clears both lists first, whichever will be filled. showCurrentOsc relies on this: it takes an
// empty single list after loading a sub-folder as the sign that the folder is gone.
void QBScreen::loadSamplesList(int folderRow) {
    itemTable_->clear();
    singleTable_->clear();
    const int64_t tag = folderTag(folderRow);
    const std::filesystem::path root = sampleDocuments();
    if (tag == kWavetableTag) {
        loadRows(*itemTable_, wavetableRows(listSampleFolder(root, "Wave"), QBDSP::pcmSampleList), tableFontSize_);
    } else if (tag == kUserSampleTag) {
        // An empty path means the root of the user's samples; otherwise it is a sub-folder path
        // relative to the documents folder, its parts joined by slashes.
        const bool atRoot = currentSamplePath_.empty();
        const RowList rows = userSampleRows(listSampleFolder(root, currentSamplePath_), atRoot);
        if (atRoot) {
            loadRows(*itemTable_, rows, tableFontSize_);
            showTwoColumns();
        } else {
            // Inside a sub-folder the files take the whole width.
            loadRows(*singleTable_, rows, tableFontSize_);
            singleTable_->setSelectedIndex(0);
            singleTable_->centerSelection(false);
            showSingleColumn();
        }
    } else if (tag >= 0) {
        const int32_t saved = engine().partRecord(currentPart(engine())).origWave;
        loadRows(*itemTable_, soundItemRows(QBDSP::pcmSampleList, tag, saved), tableFontSize_);
    }
}

// With entering set, the browser has just been opened: the old place is forgotten and the folder
// holding the part's sound is searched for and loaded. Without it the user has chosen a folder, so
// the folder stays and just the sound's row is marked, if it is there.
void QBScreen::showCurrentOsc(bool entering) {
    QBDSP& dsp = engine();
    const one_part_param& part = dsp.partRecord(currentPart(dsp));
    const int32_t type = part.partType;
    if (entering) {
        folderTable_->setSelectedIndex(-1);
        itemTable_->setSelectedIndex(-1);
        curSampleFolder_ = -1;
        currentSamplePath_.clear();
    }
    if (type != kUserSampleTag && type != kWavetableTag) {
        // When the chosen folder does not hold the part's sound, the tag is not found and the item
        // list is left without a selection.
        if (!entering) return selectTag(*itemTable_, type);
        // The sound's number does not tell its folder, so the rows of one folder after another are
        // built until one contains it. If none does, both columns are shown with nothing selected.
        for (int row = 0; row < folderTable_->cellCount(); ++row) {
            if (soundItemRows(QBDSP::pcmSampleList, folderTag(row), -1).indexOfTag(type) < 0) continue;
            curSampleFolder_ = row;
            selectTag(*folderTable_, folderTag(row));
            loadSamplesList(row);
            selectTag(*itemTable_, type);
            break;
        }
        showTwoColumns();
        return;
    }
    // A user sample or a wavetable: the folder it was loaded from, its file row.
    std::optional<std::string> name, folder;
    // Without a loaded sample or a cache, name and folder stay empty; the folder is then chosen
    // from the part's type alone and no file row is marked.
    if (part.sample && dsp.sampleCache) {
        name = dsp.sampleCache->getSampleName(part.sample);
        folder = dsp.sampleCache->getSampleFolder(part.sample);
    }
    // The app's own wavetables are recognised by their extension. Their rows show the bare name,
    // so "Saw.tvw" is looked up below as "Saw", while a user's file is looked up by its full name.
    const bool builtIn = name && std::filesystem::path(*name).extension() == ".tvw";
    const bool wavetable = type == kWavetableTag || builtIn || folder == "Wave";
    const int64_t tag = wavetable ? kWavetableTag : kUserSampleTag;
    // The lists show another folder than the sound's, so a row with the same text there must not
    // be marked.
    if (!entering && folderTag(folderTable_->selectedIndex()) != tag) return;
    if (entering) {
        curSampleFolder_ = rowOfTag(*folderTable_, tag);
        // Has to be set before loadSamplesList, which reads the path to choose between the root
        // and a sub-folder. For a wavetable it stays empty, as the reset on entering left it.
        if (!wavetable && folder) currentSamplePath_ = *folder;
        folderTable_->setSelectedIndex(curSampleFolder_);
        folderTable_->centerSelection(false);
        loadSamplesList(curSampleFolder_);
        if (!currentSamplePath_.empty() && singleTable_->cellCount() == 0) {
            // The folder is gone: show the root of the user samples instead.
            currentSamplePath_.clear();
            loadSamplesList(curSampleFolder_);
        }
    }
    if (name) {
        TAVTable& list = sampleList();
        list.setSelectedIndex(rowOfText(list, builtIn ? std::filesystem::path(*name).stem().string() : *name));
        list.centerSelection(false);
    }
    // Inside a sub-folder loadSamplesList has already switched to the single column, which this
    // call would undo.
    if (entering && currentSamplePath_.empty()) showTwoColumns();
}

void QBScreen::closeSamplesFolder() {
    if (currentSamplePath_.empty()) return;
    // The cover hides the parent's list while it loads, then slides away.
    subfolderOverlay_->removeAllActions();
    // The last run left the cover moved aside, faded out and hidden, so its visibility, opacity
    // and position are all put back before it is used again.
    subfolderOverlay_->setHidden(false);
    subfolderOverlay_->setAlpha(1);
    subfolderOverlay_->setPosition({0, -8.5});
    // Splits off the last part of the path: "Drums/Kicks" leaves "Kicks" to look for and "Drums"
    // as the new path, while "Drums" alone leads back to the root with an empty path.
    const size_t slash = currentSamplePath_.rfind('/');
    const std::string left = slash == std::string::npos ? currentSamplePath_ : currentSamplePath_.substr(slash + 1);
    currentSamplePath_ = slash == std::string::npos ? std::string() : currentSamplePath_.substr(0, slash);
    loadSamplesList(curSampleFolder_);
    TAVTable& list = sampleList();
    const int row = rowOfText(list, left);
    // The folder just left is selected in its parent's list so that the user keeps the place. The
    // tag check keeps a file of the same name from being selected instead.
    if (row >= 0 && list.tagOfCell(row) == uint64_t(kSubFolderTag)) {
        list.setSelectedIndex(row);
        list.centerSelection(false);
    }
    subfolderOverlay_->run(sg::actions::sequence(
        {sg::actions::moveTo({w_, -8.5}, 0.3).withTiming(sg::timing::exponentialOut), sg::actions::fadeOut(0),
         sg::actions::hide()}));
}

// Moves the cursor to the row and, if the row is a sound, loads it into the current part. The tag
// decides how: an app wavetable comes from the resources, a user's file from the documents folder,
// and another tag below 0x10000 is itself the sound type to set.
void QBScreen::selectWaveItem(int row) {
    TAVTable& list = sampleList();
    if (row < 0 || row >= list.cellCount()) return;
    list.setSelectedIndex(row);
    list.centerSelection(true);
    const TAVCell* cell = list.selectedCell();
    const int64_t tag = int64_t(list.tagOfCell(row));
    if (tag == kSubFolderTag || tag == kParentFolderTag) {
        // Folders open on ENTER; a pick only moves the cursor.
        return;
    }
    if (tag >= 0x10000) return;  // the import rows are commands
    QBDSP& dsp = engine();
    const int part = currentPart(dsp);
    // The undo entry and the old type must both be taken before the import or the parameter change
    // below overwrites the part's sound.
    if (dsp.undoMan) dsp.undoMan->addUndoForPart(part);
    const float typeBefore = dsp.getParameter(partParamAddress(part, kPartType));
    if (tag == kWavetableTag) {
        if (auto path = files::resourcePath("Waves/" + cell->string(), "tvw"))
            dsp.importSample(part, path->string(), "/tVwT/" + cell->string());
    } else if (tag == kUserSampleTag) {
        // User file rows also occur in the wavetable folder, where currentSamplePath_ does not
        // apply; those files are in "Wave".
        const bool wavetables = folderTag(folderTable_->selectedIndex()) == kWavetableTag;
        const std::string folder = wavetables ? "Wave" : currentSamplePath_;
        const std::filesystem::path path = sampleDocuments() / folder / cell->string();
        dsp.importSample(part, path.string(), folder);
    } else {
        dsp.safeSetParameter(partParamAddress(part, kPartType), float(tag));
    }
    // A new kind of sound starts from neutral sample and oscillator edits.
    resetEditParams(dsp.getParameter(partParamAddress(part, kPartType)) != typeBefore);
    notifyPanel(PanelEffect::UpdateEditLabels, 0);
    // The part's sound no longer comes from a preset; 0 stands for none, as in
    // showCurrentPartPreset.
    dsp.partRecord(part).presetID = 0;
    if (&list == itemTable_.get()) folderTable_->centerSelection(true);
    showPartNumber();
}

// --- Part presets (mode 2) ---

void QBScreen::loadPresetsFolderList() {
    loadRows(*folderTable_, presetFolderRows(QBDSP::oscPresetList), tableFontSize_);
}

// Takes the folder's tag, not its row as the sound and pattern loaders do. The list is emptied
// before the mode check, so a call in another mode still clears it.
void QBScreen::loadPresetsList(int64_t tag) {
    itemTable_->clear();
    if (selectionMode_ != kPartPresetMode) return;
    loadRows(*itemTable_, presetItemRows(tag, QBDSP::oscPresetList, QBDSP::userPresetList), tableFontSize_);
}

// Finds the part's preset in the lists and shows it. This also writes to the part: a presetID
// whose folder is not found is reset to 0.
void QBScreen::showCurrentPartPreset() {
    one_part_param& part = engine().partRecord(currentPart(engine()));
    const auto place = presetPlaceForID(part.presetID, QBDSP::oscPresetList, QBDSP::userPresetList);
    const int folderRow = place ? rowOfTag(*folderTable_, place->folderTag) : -1;
    if (folderRow < 0) part.presetID = 0;  // the preset is gone: the part has none now
    // Without a preset the first folder is opened, so the item column has something to offer, but
    // no item is selected.
    folderTable_->setSelectedIndex(std::max(folderRow, 0));
    folderTable_->centerSelection(false);
    loadPresetsList(folderTag(folderTable_->selectedIndex()));
    // A folder row of 0 or more implies that place holds a value, so it may be dereferenced here.
    const int itemRow = folderRow >= 0 ? place->itemRow : -1;
    itemTable_->setSelectedIndex(itemRow < itemTable_->cellCount() ? itemRow : -1);
    itemTable_->centerSelection(false);
    showTwoColumns();
}

// The order matters: the undo entry keeps the old sound, then the notes are stopped and a render
// cycle is awaited, and just then the preset replaces the part's data. The controls and labels are
// refreshed after the load so that they show the new values.
void QBScreen::selectPresetItem(int row) {
    if (row < 0 || row >= itemTable_->cellCount()) return;
    itemTable_->setSelectedIndex(row);
    QBDSP& dsp = engine();
    const int part = currentPart(dsp);
    if (dsp.undoMan) {
        dsp.undoMan->separate();
        dsp.undoMan->addUndoForPart(part);
    }
    dsp.safeAllNotesOff(part);
    waitForRenderCycle(dsp);  // the part falls silent before its sound changes
    dsp.loadPartPreset(int32_t(itemTable_->tagOfCell(row)));
    notifyPanel(PanelEffect::RefreshAllControls, 0);
    notifyPanel(PanelEffect::UpdateEditLabels, 0);
    itemTable_->centerSelection(true);
    folderTable_->centerSelection(true);
    showPartNumber();
}

// --- Patterns and songs (mode 7) ---

void QBScreen::loadPatternFolderList() {
    // The split setting and the final false must match those given to patternPlace in this file;
    // otherwise the rows it returns would not line up with this list.
    loadRows(*folderTable_,
             patternFolderRows(engine().globals.SSongMode != 0, engine().globals.SUserBankSplit, Songs().all(), false),
             tableFontSize_);
}

void QBScreen::loadPatternItemList(int folderRow) {
    itemTable_->clear();
    const int64_t tag = folderTag(folderRow);
    if (tag < 0) return;
    if (engine().globals.SSongMode != 0) {
        // In song mode a folder's tag is the song's number. It is capped at 0xFFFF before being
        // narrowed to 32 bits.
        loadRows(*itemTable_,
                 songEntryRows(Songs().all(), int32_t(std::min<int64_t>(tag, 0xFFFF)), songEditorOpen_, patternName),
                 tableFontSize_);
        return;
    }
    // The row builder asks for names and bank sizes through these callbacks. Without a pattern
    // store a bank counts as having 0 patterns.
    const PatternSource source{patternName, "",
                               [](int32_t bank) { return QBPatterns ? QBPatterns->patternCount(bank) : 0; }};
    loadRows(*itemTable_, patternItemRows(tag, folderRow, engine().globals.SUserBankSplit, source), tableFontSize_);
}

// Rebuilds the item list from the engine's current song or pattern, selects its row in both
// columns and shows them. The two flags choose whether each column scrolls to its selection with
// an animation.
void QBScreen::showCurrentPattern(bool animateFolder, bool animateItem) {
    QBDSP& dsp = engine();
    showAllPatternRows();
    if (dsp.globals.SSongMode != 0) {
        const int song = dsp.currentSong;
        folderTable_->setSelectedIndex(song >= 0 && song < folderTable_->cellCount() ? song : -1);
        folderTable_->centerSelection(animateFolder);
        loadPatternItemList(folderTable_->selectedIndex());
        // Only a position is selected: "Add..." of a song without any stays
        // unselected, so that its first tap offers the patterns.
        const int position = dsp.currentSongPattern;
        // A song that does not exist counts as having 0 positions, so nothing gets selected.
        const int positions = Songs().positionCount(song).value_or(0);
        itemTable_->setSelectedIndex(position >= 0 && position < positions ? position : -1);
    } else {
        const PatternPlace place = patternPlace(dsp.goToPattern, dsp.globals.SUserBankSplit, false);
        // Remembered as the bank on show, under which selectBrowserFolder stores the scroll offset
        // when the user leaves it.
        curBankIndex_ = place.folderRow;
        folderTable_->setSelectedIndex(place.folderRow < folderTable_->cellCount() ? place.folderRow : -1);
        folderTable_->centerSelection(animateFolder);
        loadPatternItemList(place.folderRow);
        itemTable_->setSelectedIndex(place.itemRow < itemTable_->cellCount() ? place.itemRow : -1);
    }
    itemTable_->centerSelection(animateItem);
    showTwoColumns();
}

void QBScreen::followSteppedPattern(int32_t code) {
    if (selectionMode_ != kPatternMode || code < 0) return;
    showAllPatternRows();
    // The folder column lists songs only in song mode.
    const bool songMode = engine().globals.SSongMode != 0;
    const bool songPosition = (code & patterncodes::kSongPositionBit) != 0;
    if (songMode != songPosition) return;
    int folderRow = 0, itemRow = 0;
    if (songPosition) {
        // The song is in the bits from 12 up and the position in the low 11 bits: 0x3805 gives
        // song 3 and position 5. Bit 11 enters neither number.
        folderRow = code >> 12;
        itemRow = code & 0x7FF;
    } else {
        const PatternPlace place = patternPlace(code, engine().globals.SUserBankSplit, false);
        folderRow = place.folderRow;
        itemRow = place.itemRow;
    }
    if (folderRow >= folderTable_->cellCount()) return;
    // The items are reloaded just when the folder changes; stepping within one bank or song moves
    // the selection in the rows already there.
    if (folderTable_->selectedIndex() != folderRow) {
        selectRow(*folderTable_, folderRow);
        if (!songMode) curBankIndex_ = folderRow;
        loadPatternItemList(folderRow);
    }
    if (itemRow < itemTable_->cellCount()) selectRow(*itemTable_, itemRow);
}

// Unlike showCurrentPattern, this changes a column only where its selection differs from what the
// engine plays, so rows are not rebuilt on a pattern change within the same bank or song.
void QBScreen::updatePatternCursor() {
    if (selectionMode_ != kPatternMode) return;
    QBDSP& dsp = engine();
    if (dsp.globals.SSongMode == 0) {
        if (dsp.goToPattern < 0) return;
        const PatternPlace place = patternPlace(dsp.goToPattern, dsp.globals.SUserBankSplit, false);
        if (place.folderRow >= folderTable_->cellCount()) return;
        if (folderTable_->selectedIndex() != place.folderRow) {
            folderTable_->setSelectedIndex(place.folderRow);
            folderTable_->centerSelection(false);
            curBankIndex_ = place.folderRow;
            loadPatternItemList(place.folderRow);
        }
        if (itemTable_->selectedIndex() != place.itemRow && place.itemRow < itemTable_->cellCount())
            selectRow(*itemTable_, place.itemRow);
        return;
    }
    // A position that starts playing ends its editing by the knob.
    if (songEditorOpen_ && SEButtonCurrent_ != 0 && (dsp.playMode & kPlaying)) setSEButtonCurrent(0);
    const int song = dsp.currentSong;
    if (song >= 0 && song < folderTable_->cellCount() && folderTable_->selectedIndex() != song) {
        folderTable_->setSelectedIndex(song);
        folderTable_->centerSelection(false);
        loadPatternItemList(song);
    }
    const int position = dsp.currentSongPattern;
    if (position >= 0 && position < itemTable_->cellCount() && itemTable_->selectedIndex() != position &&
        int64_t(itemTable_->tagOfCell(position)) != kAddSongEntryTag)
        selectRow(*itemTable_, position);
    updateSongEditLayer();
    itemTable_->hideCellButtons();
}

void QBScreen::arrowInPatternBrowser(int d) {
    // With a song position's value chosen the arrows turn it like the knob:
    // UP moves the position up the song and lowers the bars.
    if (engine().globals.SSongMode != 0 && songEditorOpen_ && SEButtonCurrent_ != 0 && !valueTable_)
        return dataKnobValueChanged(SEButtonCurrent_ == 1 ? d : -d);
    // While the pattern pop-up is open the arrows move in it and stop at its ends, whereas the
    // item list below wraps round.
    if (valueTable_) {
        chooseSongPattern(std::clamp(valueTable_->selectedIndex() + d, 0, valueTable_->cellCount() - 1));
        return;
    }
    const int count = itemTable_->cellCount();
    const int selected = itemTable_->selectedIndex();
    // With no selected row to step from, the arrow first brings back the playing pattern or
    // position.
    if (selected < 0 || count == 0) return showCurrentPattern(true, true);
    showAllPatternRows();
    // Adding count keeps the sum from going negative for a step of -1: with 8 rows, UP on row 0
    // gives 7 and DOWN on row 7 gives 0.
    selectItem((selected + d + count) % count);
}

void QBScreen::showAllPatternRows() {
    // The pending pattern's row blinks; a row left mid-blink shows again.
    for (int i = 0; i < itemTable_->cellCount(); ++i) itemTable_->cellAtIndex(i)->label().setHidden(false);
}

void QBScreen::selectPatternItem(int row) {
    const bool songMode = engine().globals.SSongMode != 0;
    // This comes before the range check because, with the pop-up open, the row counts in the
    // pop-up's list and not in the item list.
    if (songMode && chooseSongPattern(row)) return;
    if (row < 0 || row >= itemTable_->cellCount()) return;
    showAllPatternRows();
    const int64_t tag = int64_t(itemTable_->tagOfCell(row));
    if (songMode && tag == kAddSongEntryTag) return showAddPatternTable(0);
    if (songEditorOpen_ && SEButtonCurrent_ == 1) setSEButtonCurrent(0);
    itemTable_->setSelectedIndex(row);
    itemTable_->centerSelection(true);
    folderTable_->centerSelection(true);
    // Outside song mode the tag is the pattern's code, and the switch itself is left to the
    // handler; without one, just the selection moves.
    if (!songMode) {
        if (openPatternHandler) openPatternHandler(int32_t(tag));
        return;
    }
    updateSongEditLayer();
    openSongRow(int32_t(tag));
}

void QBScreen::selectBrowserFolder(int row) {
    if (row < 0 || row >= folderTable_->cellCount()) return;
    folderTable_->setSelectedIndex(row);
    folderTable_->centerSelection(true);
    switch (selectionMode_) {
    case kPartWaveMode:
        curSampleFolder_ = row;
        // Picking a folder starts at its root, so the path is cleared before the list is loaded
        // from it.
        currentSamplePath_.clear();
        loadSamplesList(row);
        showCurrentOsc(false);
        break;
    case kPartPresetMode:
        loadPresetsList(folderTag(row));
        itemTable_->setSelectedIndex(-1);
        break;
    case kPatternMode: {
        const bool songMode = engine().globals.SSongMode != 0;
        auto& positions = patternTablePosition_;
        // The offset must be saved before curBankIndex_ and the rows change. Going from bank 2 to
        // bank 5 stores the offset in slot 2, then makes 5 the current bank. Banks beyond the
        // array's 36 slots are not remembered.
        if (!songMode && curBankIndex_ >= 0 && size_t(curBankIndex_) < positions.size())
            positions[size_t(curBankIndex_)] = itemTable_->scrollOffset();
        if (!songMode) curBankIndex_ = row;
        // Another song's or bank's rows; the playing one's come back on it.
        const int32_t goTo = engine().goToPattern;
        // When the chosen folder is not the playing one, its rows are loaded without selecting the
        // playing item, and a bank returns to its remembered offset. Otherwise showCurrentPattern
        // loads the rows and selects the playing one.
        if (goTo >= 0 && (goTo & patterncodes::kSongPositionBit) && row != patterncodes::songOf(goTo)) {
            loadPatternItemList(row);
        } else if (goTo >= 0 && !(goTo & patterncodes::kSongPositionBit) &&
                   row != patternPlace(goTo, engine().globals.SUserBankSplit, false).folderRow) {
            loadPatternItemList(row);
            if (size_t(row) < positions.size()) itemTable_->gotoPosition(positions[size_t(row)]);
        } else {
            showCurrentPattern(true, false);
        }
        break;
    }
    default: break;
    }
}

}  // namespace tonvaro
