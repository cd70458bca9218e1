/*
 * A turn of the knob goes to one of three editors, chosen from the selection mode and from which
 * editor is open, and the caller learns through the return value whether the turn was used. Each
 * path reads its target from screen fields and engine state, works out the new value with a
 * helper, and only then writes it back and refreshes the view. Edits of steps and songs record an
 * undo step before they change stored data. Where positions are stepped, the song's ends stop the
 * knob instead of wrapping round.
 */
#include <algorithm>

#include "app/ui/screen/QBScreen.h"
#include "app/ui/widgets/AppDrawing.h"
#include "app/ui/widgets/TAVTable.h"
#include "engine/core/QBDSP.h"
#include "engine/store/PatternCodes.h"
#include "engine/store/SongList.h"
#include "engine/store/TAVPresetManager.h"
#include "engine/store/UndoMan.h"
#include "panel/KnobSteps.h"
#include "panel/SelectionRows.h"
#include "panel/SongPositionEdits.h"

// The data knob outside the lists: in the step editor it edits the selected
// steps, in the song editor the selected song position, and otherwise it
// steps through the patterns or the song's positions.
namespace tonvaro {

namespace {

// The clamp keeps an out-of-range curPart from indexing past the parts when it is used to fetch a
// record.
int currentPart(const QBDSP& engine) {
    return std::clamp(int(engine.curPart), 0, kParts - 1);
}

}  // namespace

// False means the turn was not handled here. An open step editor takes the knob first, even in
// song mode, so the order of the tests matters.
bool QBScreen::turnDataKnobOutsideLists(int detents) {
    if (selectionMode_ != kMainDisplay && selectionMode_ != kPatternMode) return false;
    if (stepEditorOpen_) {
        editSteps(detents);
    } else if (selectionMode_ == kPatternMode && engine().globals.SSongMode != 0 && songEditorOpen_) {
        editSongPosition(detents);
    } else {
        stepPattern(detents);
    }
    return true;
}

// With the cursor on field 0 the knob moves between steps and records no undo; on other fields it
// changes that field in the selected steps.
void QBScreen::editSteps(int detents) {
    QBDSP& dsp = engine();
    const int first = editStep_ & 127, extra = editStepMulti_;
    if (editCursor_ == 0) return moveStepCursor(detents);
    const int part = currentPart(dsp);
    if (dsp.undoMan) {
        // A range saves the whole part, a single step only its own note. Either is recorded before
        // the loop, while the old values are still there.
        if (extra != 0)
            dsp.undoMan->addUndoForPart(part);
        else
            dsp.undoMan->addUndoForNote(first, part);
    }
    if (extra < 0) return;
    one_part_param& record = dsp.partRecord(part);
    StepFieldEdit edit{.field = editCursor_, .detents = detents, .fine = shiftHeld_, .defaultVelocity = record.velocity};
    bool firstEdited = true;
    // The range includes both ends: first 4 with extra 3 edits steps 4, 5, 6 and 7, cut off at the
    // part's last step.
    for (int j = first; j <= first + extra && j < kStepsPerPart; ++j) {
        one_note& step = record.notes[size_t(j)];
        // In a range, steps that are off stay untouched; a single selected step is edited even
        // when off, which is how it can be turned on.
        if (extra > 0 && !step.on) continue;
        // The start value is read once, from the first step edited, and stays in the edit for the
        // rest of the range.
        if (firstEdited) edit.start = editCursor_ == 8 ? step.stroke : step.cond;
        if (!editStepField(step, edit)) break;
        // A note turned on the first step sounds.
        if (editCursor_ <= 4 && firstEdited) panel_->previewNote(first, 0);
        firstEdited = false;
    }
    setStepCursor(first);
}

void QBScreen::openStepped(int32_t code) {
    if (openPatternHandler) return openPatternHandler(code);
    // Without a panel the pattern goes into the background bank, where the
    // render thread switches it in.
    engine().loadDuduvaPattern(code);
    // The switch must follow the load, since it brings in what the load has put in the background
    // bank.
    engine().safeSwitchPattern();
}

// Moving the cursor drops a range selection back to a single step.
void QBScreen::moveStepCursor(int detents) {
    const pattern_parameters& pattern = engine().patternParams;
    const int step =
        steppedEditStep(editStep_ & 127, detents, int(pattern.stepsPerBar), int(pattern.patternLength));
    editStep_ = step;
    editStepMulti_ = 0;
    setStepCursor(step);
}

void QBScreen::stepPattern(int detents) {
    QBDSP& dsp = engine();
    // The lock is tested before anything else, so a refused turn leaves the sample editor open and
    // the pattern unchanged.
    if (dsp.globals.SPatLock != 0) {
        showMessage("Pattern Lock!");
        app::tavBlink(*lockicon_, 3, 0.5);
        return;
    }
    if (sampleEditorOpen_) hideSampleEditor();
    const int32_t goTo = dsp.goToPattern;
    if (dsp.globals.SSongMode != 0 || patterncodes::isSongPosition(goTo)) {
        if (goTo < 0) return;
        const int song = patterncodes::songOf(goTo);
        // An unknown or empty song ends here; otherwise the clamp below would get an upper bound
        // of -1, below its lower bound.
        const int count = Songs().positionCount(song).value_or(0);
        if (count == 0) return;
        // In a song of 8 positions, position 6 turned by +3 gives 9 and is held at 7.
        const int position = std::clamp(patterncodes::positionOf(goTo) + detents, 0, count - 1);
        const int32_t code = patterncodes::songPositionCode(song, position);
        // At either end the code does not change, so the position is not opened again, but the
        // display still follows it.
        if (code != goTo) openStepped(code);
        followSteppedPattern(code);
        return;
    }
    // A factory bank without patterns is passed over, never divided by.
    const int32_t code = steppedPatternCode(
        goTo, detents, shiftHeld_,
        [](int32_t bank) { return QBPatterns ? QBPatterns->patternCount(bank) : (bank == 0 ? 256 : 0); },
        /*withHostSlot=*/false);
    openStepped(code);
    followSteppedPattern(code);
}

void QBScreen::editSongPosition(int detents) {
    QBDSP& dsp = engine();
    const int song = dsp.currentSong;
    const int row = itemTable_->selectedIndex();
    auto stored = Songs().song(song);
    // The selected row may lie outside the stored song, or no row may be selected, so it is
    // checked before it serves as a position.
    if (!stored || row < 0 || row >= songs::positionCount(*stored)) return;
    const SongPositionEdit field = SongPositionEdit(SEButtonCurrent_);
    const auto edited = editedSongPosition(*stored, row, field, detents, shiftHeld_, storedPatternBars);
    if (!edited) return;
    // Undo is recorded only once the edit is known to succeed, yet before the stored song is
    // replaced.
    if (dsp.undoMan) dsp.undoMan->addUndoForCurrentSong();
    Songs().replaceSong(song, edited->song);
    if (field == SongPositionEdit::Place) {
        // Moving a position changes its index, so the engine's three references to the current
        // position must all take the new one.
        dsp.currentSongPattern = edited->position;
        dsp.goToPattern = patterncodes::songPositionCode(song, edited->position);
        dsp.patternNumber = patterncodes::songPositionCode(song, edited->position);
    } else if (row == dsp.currentSongPattern) {
        (field == SongPositionEdit::EndBar ? dsp.songPatternEndingBar : dsp.songPatternStartingBar) =
            edited->value;
    }
    reloadSongPositions();
    // The list has just been reloaded, so the selection is set again on the row where the moved
    // position now lies.
    if (field == SongPositionEdit::Place) {
        selectRow(*itemTable_, edited->position);
        notifyPanel(PanelEffect::ShowPresetName, 0);
    }
    updateSongEditLayer();
}

}  // namespace tonvaro
