/*
 * Turns data knob detents into edits, with the selection mode and the visible editor deciding the
 * target: a menu parameter, a list row, the selected steps, a song entry or the pattern to open.
 * Menu values go through changeParameter, which records undo, runs the screen or panel reaction
 * the parameter needs and hands the value to the panel. Step edits change the part's notes
 * directly, after undo is recorded. Some reactions read the globals, so where a parameter has a
 * field there, it is written before they run.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/PartParameterNumbers.h"
#include "engine/core/PatternParameterAddresses.h"
#include "engine/core/QBDSP.h"
#include "engine/core/QBParameters.h"
#include "engine/store/PatternCodes.h"
#include "engine/store/SongList.h"
#include "engine/store/TAVPresetManager.h"
#include "engine/store/UndoMan.h"
#include "panel/KnobSteps.h"
#include "panel/MenuNumbers.h"
#include "panel/PanelEffect.h"
#include "panel/ScreenParameterEffects.h"
#include "panel/SelectionRows.h"
#include "panel/StepEdits.h"
#include "plugin/ui/SKCell.h"
#include "plugin/ui/SKScreen.h"
#include "plugin/ui/SKTable.h"
#include "plugin/ui/ScreenPanel.h"
#include "plugin/ui/TAVLabel.h"
#include "plugin/ui/TAVSprite.h"

// The data knob and the parameter changes it and the value lists make.
namespace tonvaro {
namespace {

constexpr int kMenuIdleMax = 3600;

// The global bit is tested before the pattern bit, so a number carrying both is looked up as
// global. Null means that no table row exists, and the knob then leaves the entry alone.
const one_parameter* rowForMenuItem(int64_t tag) {
    const QBParam address = QBParam(tag);
    if (address & kGlobalParamBase)
        return paramClass(address) == ParamClass::Global ? globalParameterByNumber(int32_t(tag)) : nullptr;
    if (address & kPatternParamBase) return patternParameterByNumber(int32_t(tag));
    return partParameterByNumber(partParamNumber(address));
}

}  // namespace

void SKScreen::dataKnobValueChanged(int d) {
    QBDSP& dsp = engine();
    const int mode = panel_->selectionMode();
    const bool fine = panel_->shiftHeld();
    if (mode == kMenuMode && !valueTable_) {
        const auto cell = itemTable_->selectedCell();
        if (!cell) return;
        menuIdle_ = kMenuIdleMax;
        const int64_t tag = int64_t(cell->tag());
        if (tag == kOutputTo) {
            setBusForCurrentPart(std::clamp(getBusForCurrentPart() + d, 0, 7));
        } else if (!(tag & kActionBit)) {
            const one_parameter* row = rowForMenuItem(tag);
            if (!row) return;
            // Numbers from 1 to just below the stride are part-relative and are turned into a
            // part's address; 0 and larger numbers are used as they are.
            const int address = tag < kPartAddressStride && tag != 0 ? partAddress(int(tag)) : int(tag);
            changeParameter(address, steppedParameterValue(*row, dsp.getParameter(QBParam(address)), d, fine));
        } else {
            return;
        }
        refreshMenuKeepingRow();
        return;
    }
    if (mode == kMenuMode) {
        const int count = int(valueTable_->cells().size());
        // Steps stop at the list's ends: with 5 rows, row 3 and d = 4 give row 4. An empty list is
        // skipped, as its upper bound would be -1.
        if (count > 0) selectItem(std::clamp(valueTable_->selectedIndex() + d, 0, count - 1));
        return;
    }
    // The comparison needs these modes to have consecutive numbers. One that is neither filter nor
    // modulator is taken as the insert effect.
    if (mode >= kFilterMode && mode <= kInsertEffectMode) {
        const int32_t typeNumber =
            mode == kFilterMode ? kPartFilterType : mode == kModulatorMode ? kPartModType : kPartIfxType;
        if (undo()) undo()->addUndoForParameter(QBParam(partAddress(typeNumber)));
        stepListRow(*singleTable_, d, !limitMenus);
        return;
    }
    if (mode == kPartWaveMode || mode == kPartPresetMode) {
        if (undo()) undo()->addUndoForPart(dsp.curPart);
        stepListRow(mode == kPartWaveMode ? sampleList() : *itemTable_, d, !limitMenus);
        return;
    }
    // The visible step editor is asked first, so in pattern mode the knob edits steps even when
    // the song editor is open.
    if ((mode == kMainDisplay || mode == kPatternMode) && editor_->visible()) {
        editSteps(d);
        return;
    }
    if (mode == kPatternMode && globals().SSongMode != 0 && panel_->songEditor()) {
        editSongEntry(d);
        return;
    }
    if (mode == kMainDisplay || mode == kPatternMode) stepPattern(d);
}

void SKScreen::editSteps(int d) {
    QBDSP& dsp = engine();
    const int field = panel_->editCursor();
    const int first = panel_->editStep(), extra = panel_->editStepMulti();
    one_part_param& part = dsp.partRecord(dsp.curPart);
    // Field 0 is the position: the knob moves the cursor and drops the extra steps but changes no
    // note, so no undo is recorded.
    if (field == 0) {
        const int step = steppedEditStep(first, d, int(dsp.patternParams.stepsPerBar), dsp.patternParams.patternLength);
        panel_->setEditStep(step);
        panel_->setEditStepMulti(0);
        setStepCursor(step);
        return;
    }
    // Undo is taken once before the loop, for the whole part when several notes may change and for
    // the one note otherwise.
    if (undo()) {
        if (extra > 0)
            undo()->addUndoForPart(dsp.curPart);
        else
            undo()->addUndoForNote(first, dsp.curPart);
    }
    StepFieldEdit edit{.field = field, .detents = d, .fine = panel_->shiftHeld(), .defaultVelocity = part.velocity};
    bool firstEdited = true;
    // The selection does not wrap past the part's last step. With several steps selected, those
    // without a note are skipped, while a single empty step can still be edited. For first 10 and
    // extra 3 with notes on 11 and 13, edit.start is loaded from step 11 and not again for 13.
    for (int j = first; j <= first + extra && j < kStepsPerPart; ++j) {
        if (j < 0) continue;
        one_note& step = part.notes[j];
        if (extra > 0 && !step.on) continue;
        if (firstEdited) edit.start = field == 8 ? step.stroke : step.cond;
        if (!editStepField(step, edit)) break;
        if (field <= 4 && firstEdited) panel_->previewNote(first, 0);
        firstEdited = false;
        setStepCursor(first);
        if (field <= 5 || field == 7) drawNotes();
    }
}

void SKScreen::stepPattern(int d) {
    QBDSP& dsp = engine();
    if (globals().SPatLock != 0) {
        blinkPatternLock();
        return;
    }
    if (panel_->sampleEditor()) hideSampleEditor();
    const int32_t goTo = dsp.goToPattern;
    if (globals().SSongMode != 0 || patterncodes::isSongPosition(goTo)) {
        // Song positions: one entry at a time, never past the song's ends.
        if (goTo < 0) return;
        const int song = patterncodes::songOf(goTo);
        const int count = Songs().positionCount(song).value_or(0);
        // An empty song has no valid position, and clamp needs an upper bound that is not below 0.
        // With 8 entries, position 6 and d = 5 stop at 7.
        if (count == 0) return;
        const int position = std::clamp(patterncodes::positionOf(goTo) + d, 0, count - 1);
        const int32_t code = patterncodes::songPositionCode(song, position);
        if (code != goTo) panel_->openPattern(code);
        if (panel_->selectionMode() == kPatternMode) {
            if (const auto cell = itemTable_->selectedCell()) cell->label().setHidden(false);
            if (folderTable_->selectedIndex() != song || itemTable_->selectedIndex() < 0) {
                folderTable_->setSelectedIndex(song);
                folderTable_->centerSelection(true);
                loadPatternItemList(song);
            }
            itemTable_->setSelectedIndex(position);
            itemTable_->centerSelection(true);
        }
        return;
    }
    // Without a pattern store, bank 0 counts as 256 patterns and the others as empty.
    const int32_t code = steppedPatternCode(goTo, d, panel_->shiftHeld(), [](int32_t bank) {
        return QBPatterns ? QBPatterns->patternCount(bank) : (bank == 0 ? 256 : 0);
    });
    panel_->openPattern(code);
    if (panel_->selectionMode() == kPatternMode) showCurrentPattern(true, true);
}

int SKScreen::getBusForCurrentPart() const {
    const int part = engine().curPart;
    return part >= 0 && part < kParts ? int(engine().SBusAssign[part].load()) : 0;
}

void SKScreen::setBusForCurrentPart(int bus) {
    QBDSP& dsp = engine();
    const int part = dsp.curPart;
    if (part < 0 || part >= kParts) return;
    dsp.SBusAssign[part] = uint8_t(std::clamp(bus, 0, 7));
    panel_->panelEffect(PanelEffect::UpdateControlWithParameter, partAddress(kPartMfxOn));
}

void SKScreen::changeParameter(int address, float value) {
    QBDSP& dsp = engine();
    if (address == kPatternBpm) return;
    if (address == kPatternLength) {
        // growPattern works from the old length, so it runs before the new one is set. Undo covers
        // the entire pattern, recorded before either step.
        if (undo()) undo()->addUndoForEntirePattern();
        growPattern(dsp, int(dsp.getParameter(QBParam(address))), int(value));
        panel_->safeSetParameter(address, value);
        return;
    }
    if (undo()) undo()->addUndoForParameter(QBParam(address));
    const int whole = int(std::trunc(value));
    using E = ScreenParameterEffect;
    const E effect = screenParameterEffect(address);
    int32_t* field = screenGlobalField(dsp.globals, address);
    switch (effect) {
    case E::WriteAtOnceAndRelabelPads:
        dsp.unsafeSetParameter(QBParam(address), value, 0);
        panel_->panelEffect(PanelEffect::DisplayKeyLabels, whole);
        break;
    case E::SetThroughPanelAndShowPart:
        panel_->safeSetParameter(address, value);
        showPartNumber();
        break;
    case E::EditKnobs:
        panel_->safeSetParameter(address, value);
        resetEditParams(false);
        showPartNumber();
        break;
    case E::PartColor:
        panel_->safeSetParameter(address, float(whole));
        showPartColor();
        break;
    case E::RhythmBase:
        // Values below 2 put the last step of the parts at 16, others at 12.
        for (int p = 0; p < kParts; ++p)
            panel_->safeSetParameter(int32_t(partParamAddress(p, kPartLastStep)), value < 2 ? 16 : 12);
        break;
    case E::PatternLock:
        if (lockicon_) lockicon_->setVisible(whole != 0);
        break;
    case E::MidiKnobMode: dsp.midiBonds = 0; break;
    case E::FontStyle:
        // Choosing the style already in use does not rebuild the font. For a new one the render
        // cycle is awaited between handing over the value and changing the font.
        if (field && *field != whole) {
            *field = whole;
            panel_->safeSetParameter(address, value);
            panel_->waitForRenderCycle();
            panel_->panelEffect(PanelEffect::ChangeFont, whole);
        }
        break;
    case E::KnobsStyle:
        if (field && *field != whole) {
            *field = whole;
            panel_->panelEffect(PanelEffect::ChangeKnobsStyle, whole);
        }
        break;
    case E::SkinPreset: {
        const bool listWasOpen = valueTable_ != nullptr;
        // The open list is closed first because enterButton leaves a list that is open; with none
        // open it builds a new one from the selected menu row.
        closeValueTable();
        panel_->panelEffect(PanelEffect::ChangeSkinPresetTo, whole);
        if (listWasOpen) enterButton();
        break;
    }
    case E::ScreenHue:
        // changeHue takes the hue from the globals, not from an argument, so the field is written
        // before it runs.
        if (field) *field = whole;
        changeHue();
        panel_->panelEffect(PanelEffect::BarChangeHue, whole);
        break;
    case E::None: break;
    default: {
        if (field) *field = whole;
        if (const std::optional<PanelEffect> panelCall = panelEffectOf(effect)) panel_->panelEffect(*panelCall, whole);
        if (effect == E::Animation) fixPartInfoLabel();
        break;
    }
    }
    panel_->safeSetParameter(address, value);
}

}  // namespace tonvaro
