/*
 * Turns button presses and knob detents into a new list row, a moved step cursor or a changed
 * parameter. arrowButton and dataKnobValueChanged route the input by selectionMode_ and by whether
 * valueTable_ exists, which is the sole sign that a pop-up is open. Menu steps made without a
 * pop-up end in changeParameter. That records undo, applies the effects the screen and panel need
 * at once, and queues the value to the engine with safeSetParameter. Effects outside the screen
 * leave through notifyPanel.
 */
#include <algorithm>
#include <cmath>
#include <optional>

#include "app/ui/screen/QBScreen.h"
#include "app/ui/widgets/AppDrawing.h"
#include "app/ui/widgets/TAVTable.h"
#include "engine/core/GlobalParameterAddresses.h"
#include "engine/core/PartParameterNumbers.h"
#include "engine/core/PatternParameterAddresses.h"
#include "engine/core/QBDSP.h"
#include "engine/core/global_settings.h"
#include "engine/core/QBParameters.h"
#include "engine/store/UndoMan.h"
#include "panel/ItemLists.h"
#include "panel/KnobSteps.h"
#include "panel/MenuLists.h"
#include "panel/MenuNumbers.h"
#include "panel/ScreenParameterEffects.h"
#include "panel/ScreenStyle.h"
#include "panel/SelectionRows.h"
#include "panel/StepEdits.h"
#include "panel/ValueNames.h"

// Values and their editing: the data knob, the UP, DOWN, ENTER and EXIT
// buttons in the lists, the value pop-up, and parameter changes from the
// screen.
namespace tonvaro {

namespace {

// Guards the part number that stepValueOfSelectedItem turns into a parameter address.
int currentPart(const QBDSP& engine) {
    return std::clamp(int(engine.curPart), 0, kParts - 1);
}

// The parameter table row behind a menu item's number: global settings,
// pattern parameters, or part parameters by their number 1..63.
const one_parameter* rowForMenuItem(int64_t number) {
    // The global bit is tested before the pattern bit, and what has neither is taken as a part
    // parameter. A number with the global bit but another class gives null, which
    // stepValueOfSelectedItem treats as nothing to step.
    const QBParam address = QBParam(number);
    if (address & kGlobalParamBase)
        return paramClass(address) == ParamClass::Global ? globalParameterByNumber(int32_t(number)) : nullptr;
    if (address & kPatternParamBase) return patternParameterByNumber(int32_t(number));
    return partParameterByNumber(partParamNumber(address));
}

// The next enabled row `d` away, or -1 past either end.
int nearestEnabledRow(const TAVTable& table, int row, int d) {
    // The step d must not be 0, or the loop would stay on a disabled row for good; arrowButton's
    // callers pass -1 or 1.
    for (int i = row + d; i >= 0 && i < table.cellCount(); i += d)
        if (table.cellAtIndex(i)->enabled()) return i;
    return -1;
}

}  // namespace

// Replaces any open pop-up. The count sets just the height; the rows come later, from
// loadValueTableList.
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
    // Both handlers capture this, so the table must not outlive the screen. The second one makes a
    // repeated choice act like ENTER.
    table.selectHandler = [this](int row) { selectItem(row); };
    table.twiceSelectHandler = [this](int) { enterButton(); };
    clip_->addChild(valueTable_);
}

// Takes the table out of the scene before dropping the member, since the parent was given the
// shared pointer too. It does nothing when no pop-up is open, so callers need not check.
// valueTableParameter_ keeps its last value.
void QBScreen::closeValueTable() {
    if (!valueTable_) return;
    valueTable_->removeFromParent();
    valueTable_.reset();
}

void QBScreen::loadValueTableList(const NameTable& names) {
    // An open pop-up is reused with its present height; a new one is sized to the list.
    if (!valueTable_) showValueTable(int(names.size()));
    loadRows(*valueTable_, valueRows(names), tableFontSize_);
}

// Selects the row whose tag equals the value cut to a whole number: 2.7 selects tag 2. With no
// match nothing stays selected, and with equal tags the last row wins.
void QBScreen::showCurrentValue() {
    if (!valueTable_) return;
    valueTable_->setSelectedIndex(-1);
    // The song's global tempo switch comes from songGlobalTempo(), not from an engine parameter,
    // and is turned into tag 1 or 0.
    const float value = valueTableParameter_ == kSongGlobalTempo ? (songGlobalTempo() ? 1.0f : 0.0f)
                                                                 : engine().getParameter(QBParam(valueTableParameter_));
    // Infinity and NaN have no defined conversion to an integer, so they leave the list without a
    // selection.
    if (std::isfinite(value)) {
        for (int i = 0; i < valueTable_->cellCount(); ++i)
            if (int64_t(valueTable_->tagOfCell(i)) == int64_t(value)) valueTable_->setSelectedIndex(i);
    }
    valueTable_->centerSelection(false);
}

void QBScreen::stepPatternFromMainDisplay(int direction) {
    QBDSP& dsp = engine();
    if (dsp.globals.SPatLock != 0) {
        showMessage("Pattern Lock!");
        app::tavBlink(*lockicon_, 3, 0.5);
        return;
    }
    if (sampleEditorOpen_) hideSampleEditor();  // a pattern change closes the sample view
    const int32_t from = dsp.goToPattern;
    const int32_t to = direction < 0 ? QBDSP::prevPattern(from) : QBDSP::nextPattern(from);
    // At an end of the pattern range, where the neighbour equals the start, nothing is opened.
    if (to != from && openPatternHandler) openPatternHandler(to);
}

void QBScreen::upButton() { arrowButton(-1); }

void QBScreen::downButton() { arrowButton(+1); }

// Takes d as -1 for up and 1 for down. Cases not handled here, an open pop-up among them, act like
// one detent of the data knob.
void QBScreen::arrowButton(int d) {
    if (selectionMode_ == kMainDisplay) {
        if (stepEditorOpen_)
            moveInStepEditor(d);
        else
            stepPatternFromMainDisplay(d);
        return;
    }
    if (selectionMode_ == kPatternMode) return arrowInPatternBrowser(d);
    if (selectionMode_ == kMenuMode && !valueTable_ && itemTable_->selectedIndex() >= 0) {
        // The nearest enabled row, or across into the neighbouring menu.
        const int next = nearestEnabledRow(*itemTable_, itemTable_->selectedIndex(), d);
        const int folder = curMenuFolder_ + d;
        if (next >= 0) {
            selectItem(next);
        } else if (folder >= 0 && folder < folderTable_->cellCount()) {
            // The folder has to be loaded first, because the next line counts the rows of the new
            // menu: going up enters at its last row, going down at its first.
            selectFolder(folder);
            selectItem(d < 0 ? itemTable_->cellCount() - 1 : 0);
        }
        return;
    }
    dataKnobValueChanged(d);
}

void QBScreen::moveInStepEditor(int d) {
    // On field 0 the arrows move through the steps; otherwise they change which value is edited.
    if (editCursor_ == 0) return moveStepCursor(d);
    // The edited value runs round its nine fields.
    editCursor_ = (editCursor_ - 1 + d + 9) % 9 + 1;
    if (engine().undoMan) engine().undoMan->separate();
    showEditCursor();
    // Fields 1 to 4 are voices, and one is previewed only when a single step is selected.
    if (editCursor_ <= 4 && editStepMulti_ == 0) panel_->previewNote(editStep_, editCursor_);
}

// EXIT closes the innermost thing open: a value pop-up (back to the pattern
// browser in song mode, or to the menu row), the song editor's chosen field,
// then the song editor itself, and last the browsing mode.
void QBScreen::exitButton() {
    if (valueTable_) {
        // Read before the pop-up closes, as the table and its scroll position go with it.
        if (valueTableParameter_ == kSongPatternChooser) songPatternsTableY_ = valueTable_->scrollOffset();
        closeValueTable();
        if (selectionMode_ == kPatternMode && engine().globals.SSongMode != 0) {
            enterSelectionMode(kPatternMode);
            showCurrentPattern(false, false);
        } else if (selectionMode_ == kMenuMode) {
            reloadMenuKeepingRow();
        }
        return;
    }
    if (songEditorOpen_) {
        if (SEButtonCurrent_ != 0) setSEButtonCurrent(0);
        else showSongEditor(false);
        return;
    }
    enterSelectionMode(kMainDisplay);
}

// Tries the targets in a fixed order: the song pattern chooser, whatever turnDataKnobOutsideLists
// accepts, an open value pop-up, the selected menu item, and last the plain lists.
void QBScreen::dataKnobValueChanged(int detents) {
    if (detents == 0) return;
    menuIdle_ = kMenuIdleFrames;
    QBDSP& dsp = engine();
    // The song view's pattern chooser scrolls under the knob.
    if (valueTable_ && valueTableParameter_ == kSongPatternChooser) {
        chooseSongPattern(std::clamp(valueTable_->selectedIndex() + detents, 0, valueTable_->cellCount() - 1));
        return;
    }
    if (turnDataKnobOutsideLists(detents)) return;
    if (selectionMode_ == kMenuMode && valueTable_) {
        const int count = valueTable_->cellCount();
        // The count check matters because std::clamp is undefined when the upper bound, here count
        // - 1, lies below the lower one.
        if (count > 0) selectItem(std::clamp(valueTable_->selectedIndex() + detents, 0, count - 1));
        return;
    }
    if (selectionMode_ == kMenuMode) {
        stepValueOfSelectedItem(detents);
        return;
    }
    TAVTable* list = nullptr;
    // Relies on the list modes lying together in the numbering, from kFilterMode to
    // kInsertEffectMode.
    if (selectionMode_ >= kFilterMode && selectionMode_ <= kInsertEffectMode) {
        list = singleTable_.get();
    } else if (selectionMode_ == kPartWaveMode || selectionMode_ == kPartPresetMode) {
        list = selectionMode_ == kPartWaveMode ? &sampleList() : itemTable_.get();
    }
    if (!list) return;
    if (dsp.undoMan) dsp.undoMan->separate();
    const int row = steppedListRow(list->selectedIndex(), detents, list->cellCount(), limitMenus);
    // A negative row or the row already selected means no move, so the same item is not selected
    // again.
    if (row >= 0 && row != list->selectedIndex()) selectItem(row);
}

// Changes the selected menu row's value without opening a pop-up. The row's tag holds the
// parameter number; rows that are disabled, carry the action bit or have no table entry are left
// alone.
void QBScreen::stepValueOfSelectedItem(int detents) {
    const int row = itemTable_->selectedIndex();
    const TAVCell* cell = itemTable_->selectedCell();
    if (!cell || !cell->enabled()) return;
    const int64_t number = int64_t(itemTable_->tagOfCell(row));
    const bool songMode = engine().globals.SSongMode != 0;
    // In song mode the two tempo items have their own setters and bypass changeParameter, so they
    // are picked out before the table lookup.
    if (songMode && number == kSongGlobalTempo)
        return changeSongGlobalTempoTo((songGlobalTempo() ? 1 : 0) + detents > 0);
    if (songMode && number == kSongTempo) return stepSongTempo(detents);
    if (number & kActionBit) return;
    const one_parameter* parameter = rowForMenuItem(number);
    if (!parameter) return;
    // The menu number is the same for all parts; this makes it the address for the current part.
    const int address = int(menuItemAddress(int32_t(number), currentPart(engine())));
    const float current = engine().getParameter(QBParam(address));
    changeParameter(address, steppedParameterValue(*parameter, current, detents, shiftHeld_));
    reloadMenuKeepingRow();
}

// The common way to set a parameter from the screen. Undo is recorded before the write so that it
// can hold the old value. In the switch, cases that return have queued the value themselves, while
// those that break go on to applyHostSetting and the queued write at the end.
void QBScreen::changeParameter(int address, float value) {
    QBDSP& dsp = engine();
    UndoMan* undo = dsp.undoMan.get();
    if (address == kPatternLength) {
        // The whole pattern is recorded, and before growPattern runs, so undo goes back to the
        // state before the growth as well as the old length.
        if (undo) undo->addUndoForEntirePattern();
        const float current = dsp.getParameter(QBParam(address));
        if (std::isfinite(current) && std::isfinite(value)) growPattern(dsp, int(current), int(value));
        dsp.safeSetParameter(QBParam(address), value);
        return;
    }
    if (undo) undo->addUndoForParameter(QBParam(address));
    if (address == kPatternBpm && dsp.globals.STempoLock != 0) {
        // A tempo chosen in the menu always takes effect: the lock is lifted
        // around it in the same queue, so the render thread applies all three
        // in one cycle and the main thread never waits.
        dsp.safeSetParameter(QBParam(kTempoLock), 0);
        dsp.safeSetParameter(QBParam(address), value);
        dsp.safeSetParameter(QBParam(kTempoLock), 1);
        return;
    }
    // Cuts toward zero, so 3.9 gives 3 and -3.9 gives -3. The limits of 2e9 stay within a 32-bit
    // int, and a value that is not finite becomes 0.
    const int whole = std::isfinite(value) ? int(std::clamp(std::trunc(value), -2e9f, 2e9f)) : 0;
    // Null when the address has no directly stored global, so the cases below check it before
    // writing.
    int32_t* field = screenGlobalField(dsp.globals, address);
    using E = ScreenParameterEffect;
    const E effect = screenParameterEffect(address);
    switch (effect) {
    case E::WriteAtOnceAndRelabelPads:
        // Written at once so the pads can be relabelled before the queue runs.
        dsp.unsafeSetParameter(QBParam(address), value, 0);
        notifyPanel(PanelEffect::DisplayKeyLabels, whole);
        // The break leads on to the queued write, so this value is set both directly and through
        // the queue.
        break;
    case E::SetThroughPanelAndShowPart:
    case E::EditKnobs:
        dsp.safeSetParameter(QBParam(address), value);
        if (effect == E::EditKnobs) resetEditParams(false);
        showPartNumber();
        return;
    case E::PartColor:
        dsp.safeSetParameter(QBParam(address), float(whole));
        showPartColor();
        return;
    case E::RhythmBase:
        // The triplet bases (2 and 3) fit 12 steps in a bar, the others 16.
        for (int p = 0; p < kParts; ++p)
            dsp.safeSetParameter(partParamAddress(p, kPartLastStep), whole == 2 || whole == 3 ? 12 : 16);
        // The loop set the last step of the parts; the rhythm base itself is queued after the
        // switch.
        break;
    case E::PatternLock:
        if (field) *field = whole;
        lockicon_->setHidden(whole == 0);
        break;
    case E::Animation:
        if (field) *field = whole;
        fixPartInfoLabel();
        // The channel bar is visible for settings 2 and 3 only.
        chanbarLayer_->setHidden(whole != 2 && whole != 3);
        break;
    case E::MidiKnobMode: dsp.midiBonds = 0; break;
    case E::FontStyle:
    case E::KnobsStyle:
        // Only a different style restyles the panel.
        if (!field || *field == whole) break;
        *field = whole;
        notifyPanel(effect == E::FontStyle ? PanelEffect::ChangeFont : PanelEffect::ChangeKnobsStyle, whole);
        break;
    case E::SkinPreset: {
        // Noted before the close, which clears the pointer. The pop-up is then reopened through
        // enterButton after the panel has changed the skin, since showValueTable takes its colours
        // when it builds the table.
        const bool popUpOpen = valueTable_ != nullptr;
        closeValueTable();
        notifyPanel(PanelEffect::ChangeSkinPresetTo, whole);
        if (popUpOpen) enterButton();
        break;
    }
    case E::ScreenHue:
        // Stored before changeHue and the panel call, so both run with the new hue already in
        // place.
        if (field) *field = whole;
        changeHue();
        notifyPanel(PanelEffect::BarChangeHue, whole);
        break;
    case E::None: break;
    default: {
        if (field) *field = whole;
        if (const std::optional<PanelEffect> panelCall = panelEffectOf(effect)) notifyPanel(*panelCall, whole);
        break;
    }
    }
    if (applyHostSetting(address, value, whole)) return;
    if (address == kTempoLock && whole == 0) {
        // The unlock is queued ahead of the tempo, so the tempo written after it no longer meets
        // the lock.
        dsp.safeSetParameter(QBParam(address), value);
        // The stored tempo applies again once the lock is gone.
        dsp.safeSetParameter(QBParam(kPatternBpm), dsp.getParameter(QBParam(kPatternBpm)));
        return;
    }
    dsp.safeSetParameter(QBParam(address), value);
}

// Returns true when the address is in the table and has been dealt with, which tells
// changeParameter to stop; otherwise the value would be queued a second time.
bool QBScreen::applyHostSetting(int address, float value, int whole) {
    // Settings of the audio and MIDI host: stored where the panel reads them,
    // queued to the engine, and then handed to the front panel, which owns
    // the audio device and the MIDI ports.
    struct HostSetting {
        int address;
        // A pointer to the member that keeps a direct copy of the setting; null means the value
        // goes through the queue alone.
        int32_t global_settings::*field;
        // Empty for settings that need no call to the panel.
        std::optional<PanelEffect> panelCall;
    };
    static constexpr HostSetting kHostSettings[] = {
        {kMasterLimiter, nullptr, PanelEffect::RefreshMixer},
        {kBufferSizeSetting, nullptr, PanelEffect::SetBufferSize},
        {kSampleRateSetting, nullptr, PanelEffect::ChangeSampleRate},
        {kVirtualMidiIn, &global_settings::SVirtualMidiIn, PanelEffect::VirtualMidiIn},
        {kVirtualMidiOut, &global_settings::SVirtualMidiOut, PanelEffect::VirtualMidiOut},
        {kIaaHostSync, &global_settings::SIAAHostSync, PanelEffect::UpdateLinkState},
        {kMidiClock, &global_settings::SMidiClockSync, std::nullopt},
        {kUserBankSplit, &global_settings::SUserBankSplit, std::nullopt},
    };
    QBDSP& dsp = engine();
    for (const HostSetting& setting : kHostSettings) {
        if (setting.address != address) continue;
        // The direct copy and the queued write come before the panel call, so a handler that reads
        // the global finds the new value.
        if (setting.field) dsp.globals.*setting.field = whole;
        dsp.safeSetParameter(QBParam(address), value);
        if (setting.panelCall) notifyPanel(*setting.panelCall, whole);
        if (address == kUserBankSplit && selectionMode_ == kPatternMode) {
            // The pattern folders change with the split: the open browser closes.
            enterSelectionMode(kMainDisplay);
            notifyPanel(PanelEffect::EnterSelectionMode, kMainDisplay);
        }
        return true;
    }
    return false;
}

void QBScreen::notifyPanel(PanelEffect effect, int value, const std::string& text) {
    // Without a handler the effect is dropped, so the screen also works with no panel attached.
    if (panelEffectHandler) panelEffectHandler(effect, value, text);
}

}  // namespace tonvaro
