#include <algorithm>

#include "app/ui/screen/QBScreen.h"
#include "app/ui/widgets/TAVTable.h"
#include "engine/core/PartParameterNumbers.h"
#include "engine/core/QBDSP.h"
#include "engine/store/SongList.h"
#include "panel/ItemLists.h"
#include "panel/MenuLists.h"
#include "panel/MenuTree.h"
#include "panel/SelectionRows.h"

// The browsing lists: the menus' folder and item lists and the single list
// of the filter, modulator and insert-effect modes, filled from the shared
// screen model.
namespace tonvaro {

namespace {

// The current part, held to the 16 parts whatever the engine holds.
int currentPart(const QBDSP& engine) {
    return std::clamp(int(engine.curPart), 0, kParts - 1);
}

// The part parameter a single-list mode picks: filter, modulator, insert effect.
int singleListParameter(int mode) {
    return mode == kFilterMode ? kPartFilterType : mode == kModulatorMode ? kPartModType : kPartIfxType;
}

}  // namespace

void QBScreen::loadRows(TAVTable& table, const RowList& rows, int fontSize) {
    table.clear();
    for (const ListRow& row : rows.rows()) {
        const int size = fontSize + row.fontSizeDelta;
        TAVCell& cell = row.subText.empty()
                            ? table.addCellWithText(row.text, row.height, size, uint64_t(row.tag))
                            : table.addCellWithText(row.text, row.subText, row.height, size, uint64_t(row.tag));
        if (!row.enabled) cell.setEnabled(false);
        if (row.dividerBelow) table.addSeparator();
    }
}

void QBScreen::hideLists() {
    for (TAVTable* table : {folderTable_.get(), itemTable_.get(), singleTable_.get()}) {
        table->setHidden(true);
        table->enabled = false;
    }
}

void QBScreen::showTwoColumns() {
    hideLists();
    for (TAVTable* table : {folderTable_.get(), itemTable_.get()}) {
        table->setHidden(false);
        table->enabled = true;
    }
}

void QBScreen::showSingleColumn() {
    hideLists();
    singleTable_->setHidden(false);
    singleTable_->enabled = true;
}

void QBScreen::enterSelectionMode(int mode) {
    closeEditorsForMode(mode);
    closeValueTable();
    selectionMode_ = mode;
    hideLists();
    if (msgcount_ > 1) msgcount_ = 1;  // an open message goes with the old view
    showPresetTabs(mode);
    // The part line gives the lists the whole height while they are open.
    bar2_->setHidden(mode != kMainDisplay);
    if (mode == kMainDisplay) {
        menuIdle_ = 0;
        showBPM(0);
        showMFX();
        return;
    }
    menuIdle_ = kMenuIdleFrames;
    // The song-edit strip keeps its own title while it is open (a list
    // reloaded under it comes back here).
    if (auto title = selectionModeTitle(mode, currentPart(engine()), engine().globals.SSongMode != 0))
        toptitle_->setText(mode == kPatternMode && songEditorOpen_ ? std::string("Song Edit") : *title);
    switch (mode) {
    case kPartWaveMode:
        loadSamplesFolderList();
        showCurrentOsc(true);
        break;
    case kPartPresetMode:
        loadPresetsFolderList();
        showCurrentPartPreset();
        break;
    case kPatternMode:
        loadPatternFolderList();
        showCurrentPattern(false, false);
        break;
    case kMenuMode:
        loadMenuFolderList();
        showCurrentMainMenu();
        break;
    case kFilterMode:
    case kModulatorMode:
    case kInsertEffectMode: {
        if (mode == kFilterMode) loadFilterList();
        else if (mode == kModulatorMode) loadMODList();
        else loadIFXList();
        const float current = engine().getParameter(partParamAddress(currentPart(engine()), singleListParameter(mode)));
        singleTable_->setSelectedIndex(-1);
        for (int i = 0; i < singleTable_->cellCount(); ++i)
            if (singleTable_->tagOfCell(i) == uint64_t(int64_t(current))) singleTable_->setSelectedIndex(i);
        singleTable_->centerSelection(false);
        showSingleColumn();
        break;
    }
    default: break;
    }
}

void QBScreen::loadMenuFolderList() {
    loadRows(*folderTable_, menuFolderRows(appMenuTree(), engine().globals.SSongMode != 0),
             tableFontSize_);
}

void QBScreen::loadMenuItemList(int folderRow) {
    const bool songMode = engine().globals.SSongMode != 0;
    const plist::Array& tree = appMenuTree();
    const int menu = menuIndexForFolderRow(folderRow, songMode);
    toptitle_->setText(menuTitle(tree, menu, songMode, currentPart(engine())));
    const std::optional<plist::Dictionary> song = songMode ? Songs().song(engine().currentSong) : std::nullopt;
    const MenuListContext context{.tempoFromHost = false, .currentSong = song ? &*song : nullptr};
    loadRows(*itemTable_, menuItemRows(tree, menu, engine(), context), tableFontSize_);
}

void QBScreen::showCurrentMainMenu() {
    const int rows = folderTable_->cellCount();
    curMenuFolder_ = std::clamp(curMenuFolder_, 0, std::max(0, rows - 1));
    folderTable_->setSelectedIndex(curMenuFolder_);
    folderTable_->centerSelection(false);
    loadMenuItemList(curMenuFolder_);
    itemTable_->setSelectedIndex(curMenuItem_ < itemTable_->cellCount() ? curMenuItem_ : 0);
    itemTable_->centerSelection(false);
    showTwoColumns();
}

void QBScreen::loadFilterList() {
    loadRows(*singleTable_, filterRows(engine().partRecord(currentPart(engine())).origFilter), tableFontSize_);
}

void QBScreen::loadMODList() {
    loadRows(*singleTable_, modulatorRows(engine().partRecord(currentPart(engine())).origModulator), tableFontSize_);
}

void QBScreen::loadIFXList() {
    loadRows(*singleTable_, insertEffectRows(engine().partRecord(currentPart(engine())).origIFX), tableFontSize_);
}

void QBScreen::selectRow(TAVTable& table, int row) {
    table.setSelectedIndex(row);
    table.centerSelection(true);
}

void QBScreen::selectFolder(int row) {
    if (selectionMode_ == kMainDisplay || row < 0 || row >= folderTable_->cellCount()) return;
    menuIdle_ = kMenuIdleFrames;
    if (selectionMode_ != kMenuMode) return selectBrowserFolder(row);
    closeValueTable();
    curMenuFolder_ = row;
    selectRow(*folderTable_, row);
    loadMenuItemList(row);
    // A menu reopens on the row it was left on.
    const int kept = size_t(row) < menuCursors_.size() ? menuCursors_[size_t(row)] : 0;
    curMenuItem_ = kept >= 0 && kept < itemTable_->cellCount() ? kept : 0;
    itemTable_->setSelectedIndex(curMenuItem_);
    itemTable_->centerSelection(false);
}

void QBScreen::selectItem(int row) {
    menuIdle_ = kMenuIdleFrames;
    if (selectionMode_ == kMenuMode && valueTable_) {
        if (row < 0 || row >= valueTable_->cellCount()) return;
        selectRow(*valueTable_, row);
        if (valueTableParameter_ == kSongGlobalTempo) return changeSongGlobalTempoTo(row == 1);
        changeParameter(valueTableParameter_, float(int64_t(valueTable_->tagOfCell(row))));
        reloadMenuKeepingRow();
        return;
    }
    if (selectionMode_ == kMenuMode) {
        if (row < 0 || row >= itemTable_->cellCount()) return;
        curMenuItem_ = row;
        if (curMenuFolder_ >= 0 && size_t(curMenuFolder_) < menuCursors_.size())
            menuCursors_[size_t(curMenuFolder_)] = row;
        selectRow(*itemTable_, row);
        return;
    }
    if (selectionMode_ == kPartWaveMode) return selectWaveItem(row);
    if (selectionMode_ == kPartPresetMode) return selectPresetItem(row);
    if (selectionMode_ == kPatternMode) return selectPatternItem(row);
    if (selectionMode_ >= kFilterMode && selectionMode_ <= kInsertEffectMode) {
        if (row < 0 || row >= singleTable_->cellCount()) return;
        selectRow(*singleTable_, row);
        const int address = int(partParamAddress(currentPart(engine()), singleListParameter(selectionMode_)));
        changeParameter(address, float(int64_t(singleTable_->tagOfCell(row))));
    }
}

void QBScreen::reloadMenuKeepingRow() {
    const int row = itemTable_->selectedIndex();
    const double offset = itemTable_->scrollOffset();
    loadMenuItemList(curMenuFolder_);
    itemTable_->setSelectedIndex(row);
    itemTable_->gotoPosition(offset);
}

}  // namespace tonvaro
