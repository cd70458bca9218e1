#include <algorithm>
#include <cmath>

#include "app/ui/screen/QBScreen.h"
#include "app/ui/widgets/AppDrawing.h"
#include "app/ui/widgets/TAVTable.h"
#include "engine/core/QBDSP.h"
#include "engine/core/QBParameters.h"
#include "panel/ItemLists.h"
#include "panel/KnobSteps.h"
#include "panel/ScreenParameterEffects.h"
#include "panel/ScreenStyle.h"
#include "panel/SelectionRows.h"
#include "panel/ValueNames.h"

// Values and their editing: the data knob, the UP, DOWN, ENTER and EXIT
// buttons in the lists, the value pop-up, and parameter changes from the
// screen.
namespace tonvaro {

namespace {

// Menu items with this bit are actions, not values.
constexpr int64_t kActionBit = 0x8000;
constexpr int kTempoAddress = 1038, kTempoLockAddress = 2061;

int currentPart(const QBDSP& engine) {
    return std::clamp(int(engine.curPart), 0, kParts - 1);
}

// The parameter table row behind a menu item's number: global settings,
// pattern parameters, or part parameters by their number 1..63.
const one_parameter* rowForMenuItem(int64_t number) {
    if (number & 0x800) return (number & 0xC00) == 0x800 ? globalParameterByNumber(int32_t(number)) : nullptr;
    if (number & 0xC00) return patternParameterByNumber(int32_t(number));
    return partParameterByNumber(int32_t(number & 0x3F));
}

// The engine address of a menu item: part parameters of the current part.
int addressOfMenuItem(int64_t number, int part) {
    return number != 0 && !(number & 0xC00) && !(number & kActionBit) ? int(number & 0x3F) + part * 64 : int(number);
}

// The next enabled row `d` away, or -1 past either end.
int nearestEnabledRow(const TAVTable& table, int row, int d) {
    for (int i = row + d; i >= 0 && i < table.cellCount(); i += d)
        if (table.cellAtIndex(i)->enabled()) return i;
    return -1;
}

}  // namespace

void QBScreen::showValueTable(int valueCount) {
    closeValueTable();
    valueTable_ = std::make_shared<TAVTable>(0.62 * w_, valueTableHeight(valueCount));
    TAVTable& table = *valueTable_;
    table.turbo = true;
    table.centered = false;
    table.centerIfFew = true;
    table.setAlignment(1);
    table.textColor = sg::Color::white();
    table.fontName = tableFont_;
    table.setTextWidth(0.62 * w_ - 8);
    table.setLeftMargin(0.31 * w_);
    table.setPosition({0, -4});
    table.setOutline(true);
    table.setOutlineWidth(1.5);
    table.setOutlineColor(app::rgbColor(20, 20, 20));
    table.setGradientColors(barcolor_, barcolor_);
    table.setSelectionColor(sg::Color::white());
    table.selectedTextColor = sg::Color::black();
    table.setScissorsEnabled(true);
    table.setZPosition(20);
    table.selectHandler = [this](int row) { selectItem(row); };
    clip_->addChild(valueTable_);
}

void QBScreen::closeValueTable() {
    if (!valueTable_) return;
    valueTable_->removeFromParent();
    valueTable_.reset();
}

void QBScreen::loadValueTableList(const NameTable& names) {
    if (!valueTable_) showValueTable(int(names.size()));
    loadRows(*valueTable_, valueRows(names), tableFontSize_);
}

void QBScreen::showCurrentValue() {
    if (!valueTable_) return;
    valueTable_->setSelectedIndex(-1);
    const float value = engine().getParameter(QBParam(valueTableParameter_));
    if (std::isfinite(value)) {
        for (int i = 0; i < valueTable_->cellCount(); ++i)
            if (int64_t(valueTable_->tagOfCell(i)) == int64_t(value)) valueTable_->setSelectedIndex(i);
    }
    valueTable_->centerSelection(false);
}

void QBScreen::upButton() {
    if (selectionMode_ == kMenuMode && !valueTable_ && itemTable_->selectedIndex() >= 0) {
        const int next = nearestEnabledRow(*itemTable_, itemTable_->selectedIndex(), -1);
        if (next >= 0) {
            selectItem(next);
        } else if (curMenuFolder_ > 0) {
            selectFolder(curMenuFolder_ - 1);
            selectItem(itemTable_->cellCount() - 1);
        }
        return;
    }
    dataKnobValueChanged(-1);
}

void QBScreen::downButton() {
    if (selectionMode_ == kMenuMode && !valueTable_ && itemTable_->selectedIndex() >= 0) {
        const int next = nearestEnabledRow(*itemTable_, itemTable_->selectedIndex(), +1);
        if (next >= 0) {
            selectItem(next);
        } else if (curMenuFolder_ + 1 < folderTable_->cellCount()) {
            selectFolder(curMenuFolder_ + 1);
            selectItem(0);
        }
        return;
    }
    dataKnobValueChanged(+1);
}

void QBScreen::exitButton() {
    if (valueTable_) {
        closeValueTable();
        if (selectionMode_ == kMenuMode) reloadMenuKeepingRow();
        return;
    }
    enterSelectionMode(kMainDisplay);
}

void QBScreen::enterButton() {
    if (selectionMode_ != kMenuMode || valueTable_) return;
    const TAVCell* cell = itemTable_->selectedCell();
    if (!cell || !cell->enabled()) return;
    itemTable_->centerSelection(true);
    const int64_t number = int64_t(itemTable_->tagOfCell(itemTable_->selectedIndex()));
    const int part = currentPart(engine());
    if (auto names = valuesForParameter(QBParam(number), engine().partRecord(part).partType)) {
        valueTableParameter_ = addressOfMenuItem(number, part);
        loadValueTableList(*names);
        showCurrentValue();
    }
}

void QBScreen::dataKnobValueChanged(int detents) {
    if (detents == 0) return;
    menuIdle_ = kMenuIdleFrames;
    if (turnDataKnobOutsideLists(detents)) return;
    if (selectionMode_ == kMenuMode && valueTable_) {
        const int count = valueTable_->cellCount();
        if (count > 0) selectItem(std::clamp(valueTable_->selectedIndex() + detents, 0, count - 1));
        return;
    }
    if (selectionMode_ == kMenuMode) {
        stepValueOfSelectedItem(detents);
        return;
    }
    if (selectionMode_ >= kFilterMode && selectionMode_ <= kInsertEffectMode) {
        const int row = steppedListRow(singleTable_->selectedIndex(), detents, singleTable_->cellCount(), true);
        if (row >= 0 && row != singleTable_->selectedIndex()) selectItem(row);
    }
}

void QBScreen::stepValueOfSelectedItem(int detents) {
    const int row = itemTable_->selectedIndex();
    const TAVCell* cell = itemTable_->selectedCell();
    if (!cell || !cell->enabled()) return;
    const int64_t number = int64_t(itemTable_->tagOfCell(row));
    if (number & kActionBit) return;
    const one_parameter* parameter = rowForMenuItem(number);
    if (!parameter) return;
    const int address = addressOfMenuItem(number, currentPart(engine()));
    const float current = engine().getParameter(QBParam(address));
    changeParameter(address, steppedParameterValue(*parameter, current, detents, shiftHeld_));
    reloadMenuKeepingRow();
}

void QBScreen::changeParameter(int address, float value) {
    QBDSP& dsp = engine();
    if (address == kTempoAddress && dsp.globals.STempoLock != 0) {
        // A tempo chosen in the menu always takes effect: the lock is lifted
        // around it in the same queue, so the render thread applies all three
        // in one cycle and the main thread never waits.
        dsp.safeSetParameter(QBParam(kTempoLockAddress), 0);
        dsp.safeSetParameter(QBParam(address), value);
        dsp.safeSetParameter(QBParam(kTempoLockAddress), 1);
        return;
    }
    if (screenParameterEffect(address) == ScreenParameterEffect::WriteAtOnceAndRelabelPads) {
        // Written at once so the pads can be relabelled before the queue runs.
        dsp.unsafeSetParameter(QBParam(address), value, 0);
    }
    if (int32_t* field = screenGlobalField(dsp.globals, address)) *field = int32_t(std::trunc(value));
    dsp.safeSetParameter(QBParam(address), value);
}

}  // namespace tonvaro
