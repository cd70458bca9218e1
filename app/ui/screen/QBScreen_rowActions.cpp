#include <algorithm>
#include <filesystem>

#include "app/ui/screen/QBScreen.h"
#include "engine/core/PlayMode.h"
#include "app/ui/widgets/TAVTable.h"
#include "engine/core/QBDSP.h"
#include "engine/store/ChangeNotices.h"
#include "engine/store/PatternFiles.h"
#include "engine/store/TAVPresetManager.h"
#include "engine/store/UndoMan.h"
#include "panel/ItemLists.h"
#include "panel/PatternCommands.h"
#include "panel/SelectionRows.h"

// Row actions: a swipe reveals a button on a row; the pattern browser's
// button opens the rename, init and duplicate operations on a user pattern.
namespace tonvaro {

namespace {

constexpr int32_t kLastUserPattern = 255;

bool isUserPattern(int64_t tag) { return tag >= 0 && tag <= kLastUserPattern; }

}  // namespace

void QBScreen::wireRowActions() {
    for (TAVTable* table : {itemTable_.get(), singleTable_.get()})
        table->swipeHandler = [this](int row, int direction) { itemSwipe(direction, row); };
    folderTable_->swipeHandler = [this](int row, int direction) {
        if (row >= 0) folderSwipe(direction, row);
    };
    itemTable_->cellButtonHandler = [this](TAVCell& cell) { cellButton(*itemTable_, cell); };
    singleTable_->cellButtonHandler = [this](TAVCell& cell) { cellButton(*singleTable_, cell); };
}

void QBScreen::itemSwipe(int direction, int row) {
    if (direction == -1) {
        // Swiping back in an open sample sub-folder leaves it.
        if (selectionMode_ == kPartWaveMode && !singleTable_->isHidden() && itemTable_->isHidden())
            closeSamplesFolder();
        return;
    }
    if (direction != 1 || row < 0) return;
    const int64_t folder = folderTag(folderTable_->selectedIndex());
    switch (selectionMode_) {
    case kPartPresetMode:
        if (folder == 0 && row < itemTable_->cellCount()) itemTable_->showButtonOnCell(row, "Delete");
        break;
    case kPartWaveMode: {
        TAVTable& list = sampleList();
        if (folder != kUserSampleTag && folder != kSubFolderTag && folder != kWavetableTag) return;
        if (row >= list.cellCount()) return;
        const int64_t tag = int64_t(list.tagOfCell(row));
        const bool actionRow = tag == 0x10001 || tag == kParentFolderTag ||
                               (tag >= kOpenSampleTag && tag <= kImportWavetableTag) || tag == kWavetableTag;
        if (!actionRow) list.showButtonOnCell(row, "Menu");
        break;
    }
    case kPatternMode:
        if (folder < 0 || folder >= 256 || row >= itemTable_->cellCount()) return;
        if (engine().globals.SSongMode != 0 && int64_t(itemTable_->tagOfCell(row)) == kAddSongEntryTag) return;
        itemTable_->showButtonOnCell(row, "Menu");
        break;
    default: break;
    }
}

void QBScreen::folderSwipe(int direction, int row) {
    if (direction != 1 || selectionMode_ != kPartWaveMode || folderTag(row) != kSubFolderTag) return;
    const std::string name = folderTable_->cellAtIndex(row)->string();
    // Folder names come from the disk: one path component, never a way out.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) return;
    ask({"Delete ''" + name + "'' folder?",
         "Do you want to entirely delete selected folder with all its contents? This operation cannot be undone.",
         {"Delete", "Cancel"}, std::nullopt, [this, name](int button, std::optional<std::string>) {
             if (button != 0) return;
             std::error_code error;
             std::filesystem::remove_all(sampleDocuments() / name, error);
             loadSamplesFolderList();
             selectFolder(std::max(curSampleFolder_ - 1, 0));
             folderTable_->centerSelection(false);
         }});
}

void QBScreen::cellButton(TAVTable& table, TAVCell& cell) {
    int row = -1;
    for (int i = 0; i < table.cellCount(); ++i)
        if (table.cellAtIndex(i) == &cell) row = i;
    if (row < 0) return;
    const int64_t tag = int64_t(table.tagOfCell(row));
    switch (selectionMode_) {
    case kPartWaveMode:
        if (cellButtonText(cell) == "Menu") {
            notifyPanel(PanelEffect::SampleFileMenu, row, cell.string());
        } else {
            deleteSample(row);
        }
        break;
    case kPartPresetMode: deleteSample(row); break;
    case kPatternMode:
        if (engine().globals.SSongMode != 0) {
            notifyPanel(PanelEffect::SongFuncMenu, int(tag & 0x7FF));
            break;
        }
        if (!isUserPattern(tag)) break;
        ask({cell.string(), "", {"Rename Pattern", "Init Pattern", "Duplicate Pattern", "Cancel"}, std::nullopt,
             [this, code = int32_t(tag)](int button, std::optional<std::string>) {
                 if (button == 0) renamePattern(code);
                 if (button == 1) initPattern(code);
                 if (button == 2) duplicatePattern(code);
             }});
        break;
    default: break;
    }
}

void QBScreen::renamePattern(int32_t code) {
    if (engine().globals.SSongMode != 0 || !isUserPattern(code)) return;
    ask({"Rename Pattern", "", {"OK", "Cancel"}, QBDSP::getPresetName(code),
         [this, code](int button, std::optional<std::string> text) {
             if (button != 1 || !text) return;
             const bool renamed = engine().renamePattern(code, *text);
             enterSelectionMode(kPatternMode);
             if (!renamed) showMessage(kNotRenamedMessage);
             if (code == engine().patternNumber) notifyPanel(PanelEffect::ShowPresetName, 0);
         }});
}

void QBScreen::initPattern(int32_t code) {
    QBDSP& dsp = engine();
    if (dsp.globals.SSongMode != 0 || !isUserPattern(code)) return;
    if (dsp.playMode & kPlaying) notifyPanel(PanelEffect::StopPlay, 0);
    const int row = itemTable_->selectedIndex();
    initUserPattern(dsp, code);
    enterSelectionMode(kPatternMode);
    if (row >= 0 && row < itemTable_->cellCount()) itemTable_->setSelectedIndex(row);
    itemTable_->centerSelection(false);
}

void QBScreen::duplicatePattern(int32_t code) {
    QBDSP& dsp = engine();
    if (dsp.globals.SSongMode != 0 || !isUserPattern(code) || !QBPatterns) return;
    // The first free slot after the source: a source that is itself still
    // empty is never its own copy.
    const int32_t slot = QBPatterns->getEmptyUserPreset(code + 1);
    if (!isUserPattern(slot) || slot == code) {
        showMessage("No free user patterns!");
        return;
    }
    if (code == dsp.patternNumber) {
        // The sounding pattern, with its unsaved edits, becomes the copy.
        if (!dsp.savePattern(slot)) {
            showMessage("Pattern not saved!");
            return;
        }
        if (dsp.undoMan) dsp.undoMan->clear();
        dsp.patternNumber = slot;
        dsp.goToPattern = slot;
        dsp.patternChanged = dsp.patternChanged + 1;
    } else {
        // The copy gets its own file at once, as a saved pattern does, so
        // that it outlives the session even when it is never opened.
        if (!QBPatterns->importPreset(slot, QBPatterns->exportPreset(code)) ||
            !PatternFiles::writeUserPattern(slot, QBPatterns->exportPreset(slot))) {
            showMessage("Pattern not saved!");
            return;
        }
        ChangeNotices::forThisProcess().announcePatternSaved(slot);
    }
    showMessage("Pattern duplicated");
    enterSelectionMode(kPatternMode);
}

}  // namespace tonvaro
