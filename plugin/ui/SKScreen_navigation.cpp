#include "engine/core/QBDSP.h"
#include "engine/store/UndoMan.h"
#include "panel/KnobSteps.h"
#include "panel/SelectionRows.h"
#include "platform/sg/Actions.h"
#include "plugin/ui/SKCell.h"
#include "plugin/ui/SKScreen.h"
#include "plugin/ui/SKTable.h"
#include "plugin/ui/ScreenPanel.h"
#include "plugin/ui/TAVDrawing.h"
#include "plugin/ui/TAVLabel.h"
#include "plugin/ui/TAVSprite.h"

// The UP, DOWN and EXIT buttons and the sample browser's folder moves.
namespace tonvaro {
namespace {

constexpr int kMenuIdleMax = 3600;

// The nearest enabled row from `row` in `direction`, or -1.
int nearestEnabledRow(const SKTable& table, int row, int direction) {
    for (int r = row + direction; r >= 0 && size_t(r) < table.cells().size(); r += direction)
        if (table.cells()[size_t(r)]->enabled()) return r;
    return -1;
}

}  // namespace

void SKScreen::blinkPatternLock() {
    showMessage("Pattern Lock!");
    if (lockicon_) tavBlink(*lockicon_, 0.5f, 3);
}

void SKScreen::stepListRow(SKTable& table, int detents, bool wrap) {
    const int count = int(table.cells().size());
    int row = table.selectedIndex();
    if (row < 0) row = detents > 0 ? -1 : count;
    selectItem(steppedListRow(row, detents, count, !wrap));
}

void SKScreen::upButton() { navigate(-1); }

void SKScreen::downButton() { navigate(+1); }

void SKScreen::navigate(int d) {
    QBDSP& dsp = engine();
    const int mode = panel_->selectionMode();
    if (mode == kMenuMode && valueTable_) {
        if (!valueTable_->enabled()) return;
        const int row = valueTable_->selectedIndex() + d;
        if (row >= 0 && size_t(row) < valueTable_->cells().size()) selectItem(row);
        menuIdle_ = kMenuIdleMax;
        return;
    }
    if (mode == kMainDisplay && editor_->visible()) {
        const int cursor = panel_->editCursor();
        if (cursor != 0) {
            const int next = cursor + d < 1 ? 9 : cursor + d > 9 ? 1 : cursor + d;
            panel_->setEditCursor(next);
            if (undo()) undo()->separate();
            showEditCursor();
            if (next <= 4 && panel_->editStepMulti() == 0) panel_->previewNote(panel_->editStep(), next);
        } else {
            const int step = steppedEditStep(panel_->editStep(), d, int(dsp.patternParams.stepsPerBar),
                                             dsp.patternParams.patternLength);
            panel_->setEditStep(step);
            panel_->setEditStepMulti(0);
            setStepCursor(step);
        }
        return;
    }
    if (mode == kMainDisplay && !smpEditor_->visible()) {
        if (globals().SPatLock != 0) {
            blinkPatternLock();
            return;
        }
        if (panel_->sampleEditor() || panel_->sliceEditor()) hideSampleEditor();
        panel_->openPattern(d < 0 ? QBDSP::prevPattern(dsp.goToPattern) : QBDSP::nextPattern(dsp.goToPattern));
        return;
    }
    switch (mode) {
    case kPartWaveMode: {
        SKTable& list = sampleList();
        if (!list.enabled()) return;
        if (undo()) undo()->addUndoForPart(dsp.curPart);
        stepListRow(list, d, true);
        break;
    }
    case kPartPresetMode: {
        if (!itemTable_->enabled()) return;
        const int row = itemTable_->selectedIndex(), count = int(itemTable_->cells().size());
        const int folder = folderTable_->selectedIndex();
        if (row + d >= 0 && row + d < count) {
            if (undo()) undo()->addUndoForPart(dsp.curPart);
            selectItem(row + d);
        } else if (d < 0 && folder > 0) {
            if (undo()) undo()->addUndoForPart(dsp.curPart);
            selectFolder(folder - 1);
            selectItem(int(itemTable_->cells().size()) - 1);
        } else if (d > 0 && folder + 1 < int(folderTable_->cells().size())) {
            if (undo()) undo()->addUndoForPart(dsp.curPart);
            selectFolder(folder + 1);
            selectItem(0);
        }
        break;
    }
    case kPatternMode:
        if (globals().SSongMode != 0 && panel_->songEditor() && SEButtonCurrent_ >= 1) {
            dataKnobValueChanged(SEButtonCurrent_ == 1 ? d : -d);
            return;
        }
        if (!itemTable_->enabled()) return;
        if (itemTable_->selectedIndex() < 0) {
            showCurrentPattern(true, true);
            break;
        }
        if (const auto cell = itemTable_->selectedCell()) cell->label().setHidden(false);
        stepListRow(*itemTable_, d, true);
        break;
    case kMenuMode: {
        if (!itemTable_->enabled()) return;
        const int row = itemTable_->selectedIndex();
        const int next = row < 0 ? -1 : nearestEnabledRow(*itemTable_, row, d);
        if (next >= 0) {
            selectItem(next);
        } else if (d < 0 && curMenuFolder_ > 0) {
            selectFolder(curMenuFolder_ - 1);
            selectItem(int(itemTable_->cells().size()) - 1);
        } else if (d > 0 && curMenuFolder_ + 1 < int(folderTable_->cells().size())) {
            selectFolder(curMenuFolder_ + 1);
            selectItem(0);
        }
        break;
    }
    case kFilterMode:
    case kModulatorMode:
    case kInsertEffectMode:
        if (!singleTable_->enabled()) return;
        if (undo())
            undo()->addUndoForParameter(QBParam(partAddress(mode == kFilterMode ? 15 : mode == kModulatorMode ? 16 : 19)));
        stepListRow(*singleTable_, d, true);
        break;
    default: return;
    }
    menuIdle_ = kMenuIdleMax;
}

void SKScreen::exitButton() {
    if (valueTable_) {
        if (valueTableParameter_ == -10) songPatternsTableY_ = valueTable_->scrollOffset();
        closeValueTable();
        if (panel_->selectionMode() == kMenuMode) refreshMenuKeepingRow();
        if (panel_->selectionMode() == kPatternMode && globals().SSongMode != 0) {
            enterSelectionMode(kPatternMode);
            showCurrentPattern(false, false);
        }
        return;
    }
    if (panel_->songEditor()) {
        if (SEButtonCurrent_ != 0)
            setSEButtonCurrent(0);
        else
            showSongEditor(false);
        return;
    }
    panel_->setSelectionMode(kMainDisplay);
    panel_->enterSelectionMode(kMainDisplay);
}

void SKScreen::refreshMenuKeepingRow() {
    const int row = itemTable_->selectedIndex();
    loadMenuItemList(curMenuFolder_);
    itemTable_->setSelectedIndex(row);
    itemTable_->centerSelection(false);
}

void SKScreen::closeSamplesFolder() {
    subfolderOverlay_->removeAllActions();
    subfolderOverlay_->setVisible(true);
    subfolderOverlay_->setOpacity(1);
    subfolderOverlay_->setXScale(1);
    const std::filesystem::path path(currentSamplePath_);
    const std::string left = path.filename().string();
    currentSamplePath_ = path.parent_path().string();
    loadSamplesList(curSampleFolder_);
    showSelectedSampleFolder(left);
    auto overlay = subfolderOverlay_;
    subfolderOverlay_->run(sg::actions::sequence(
        {sg::actions::scaleTo(0, 1, 0.3), sg::actions::call([overlay] {
             overlay->setOpacity(0);
             overlay->setVisible(false);
         })}));
}

void SKScreen::showSelectedSampleFolder(const std::string& folder) {
    if (panel_->selectionMode() != kPartWaveMode) return;
    SKTable& list = sampleList();
    for (size_t i = 0; i < list.cells().size(); ++i)
        if (list.cells()[i]->text() == folder && list.cells()[i]->tag() == 0x10000) {
            list.setSelectedIndex(int(i));
            list.centerSelection(false);
            if (&list == itemTable_.get()) folderTable_->centerSelection(false);
            return;
        }
}

}  // namespace tonvaro
