/*
 * Turns pad touches and mode button presses into notes, mute, solo and jump requests, step edits
 * and redraws. tapPadBegin first looks for a held button, which makes the touch solo or select a
 * part, and otherwise hands over to the current mode's press method. What a pad sounds is recorded
 * in its PadState, and tapPadEnd stops what is recorded there, so a note ends on its own part and
 * pitch even if either changed meanwhile. The pad mode, edit step and editor flags live in the
 * PadPanel and are asked for anew.
 */
#include "panel/PadPress.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "engine/core/NoteSources.h"
#include "engine/core/PartTypes.h"
#include "engine/core/PatternParameterAddresses.h"
#include "engine/core/PlayMode.h"
#include "engine/core/QBDSP.h"
#include "engine/core/waitForRenderCycle.h"
#include "engine/render/QBARP.h"
#include "engine/store/UndoMan.h"
#include "panel/MuteCommand.h"
#include "panel/PadChords.h"
#include "panel/PadPanel.h"
#include "panel/PadVelocity.h"
#include "panel/PartSelection.h"
#include "panel/StepEdits.h"

namespace tonvaro {

namespace {

using namespace padmode;

constexpr int32_t kFirstChordSet = 1, kLastChordSet = 5;
constexpr int32_t kMiddleC = 60;
constexpr int32_t kReleaseVelocity = 100;
constexpr uint8_t kJumpMark = 0x80;
constexpr int kArpeggiatorOnly = 1;  // touch-pad mode: exactly the arpeggiator

bool isMidiNote(int32_t note) { return note >= 0 && note <= 127; }

bool playsAtKey(const one_part_param& part) { return !playsAtOwnPitch(part.partType); }

// The note trigger mode and a new step play: middle C, moved to the
// pattern's key for synthesis parts.
int32_t triggerNote(const QBDSP& e, int32_t part) {
    return kMiddleC + (playsAtKey(e.partRecord(part)) ? int32_t(e.getParameter(kPatternKey)) : 0);
}

// The fields a step gets when pad entry switches it on.
void switchOn(one_note& step, const one_part_param& part) {
    // Leaves midinote and stroke alone, so the caller fills in the notes, before or after this
    // call.
    step.on = true;
    step.vel = part.velocity;
    step.shift = 0;
    step.len = 1.0;
    step.cond = 0;
    step.slice = 0;
}

bool anyJumping(const std::array<PadState, kPadCount>& pads) {
    return std::any_of(pads.begin(), pads.end(), [](const PadState& p) { return p.jumping; });
}

}  // namespace

// defaultStepFor reads engine_, so the class has to declare engine_ before defaultNote_.
PadPress::PadPress(QBDSP& engine, PadPanel& panel, PadLayout layout)
    : engine_(engine), panel_(panel), layout_(layout), defaultNote_(defaultStepFor(engine.curPart)) {}

// Clamped because the result indexes the part's notes.
int PadPress::editStep() const { return std::clamp(panel_.editStep(), 0, kStepsPerPart - 1); }

int32_t PadPress::keyNoteForPad(int pad) const { return noteForPad(engine_, pad, layout_.tabletLayout); }

std::array<int32_t, 4> PadPress::chordNotesForPad(int pad) const {
    std::array<int32_t, 4> chord = chordForPad(engine_, pad, layout_.tabletLayout);
    // Marking these voices empty makes play skip them and keeps each value within the int8_t slots
    // of a step.
    for (int32_t& note : chord)
        if (!isMidiNote(note)) note = -1;
    return chord;
}

// --- Touch -------------------------------------------------------------

void PadPress::tapPadBegin(int pad, double x, double y) {
    if (pad < 0 || pad >= kPadCount) return;
    // Set before the early returns, so the pad counts as pressed even when the touch only selects
    // a part.
    pads_[size_t(pad)].pressed = true;
    if (panel_.buttonHeld(PadButton::Mute)) {
        queueSoloToggle(engine_, pad);
        selectPart(*this, pad);
        panel_.displayPads();
        panel_.displayPadMode();
        panel_.showMessage("Solo Part");
        return;
    }
    // A held button takes the touch over: the part is selected, and the mode's press method does
    // not run, so no note starts.
    for (PadButton b : {PadButton::Trigger, PadButton::Seq, PadButton::Keys, PadButton::Chords, PadButton::Erase,
                        PadButton::Slice, PadButton::Jump, PadButton::PartLeft, PadButton::PartRight}) {
        if (panel_.buttonHeld(b)) {
            selectPart(*this, pad);
            return;
        }
    }
    switch (panel_.padMode()) {
        case kMute: pressMute(pad); break;
        case kTrigger: pressTrigger(pad, x, y); break;
        case kSeq: pressSeq(pad); break;
        case kKeys: pressKeys(pad, x, y); break;
        case kChords: pressChords(pad, x, y); break;
        case kJump: pressJump(pad); break;
        case kSlice: pressSlice(pad, x, y); break;
        default: break;  // erase works from the frame loop; 4 is no mode
    }
}

void PadPress::pressMute(int pad) {
    QBDSP& e = engine_;
    // While a solo stands, the pads edit the solo set and leave the mutes alone.
    if (e.solo != 0) {
        if (panel_.shiftHeld())
            queueSoloToggle(e, pad);
        else
            queueSoloAlone(e, pad);
        panel_.displayPadMode();
        panel_.displayPads();
        return;
    }
    uint32_t parts = 1u << pad;
    const int32_t group = e.partRecord(pad).muteGroup;
    if (group >= 1) {
        // The pad's own bit is already set, and `i != pad` keeps XOR from clearing it again. Pad 0
        // grouped with pads 3 and 5 sends 0b101001. A group below 1 means the pad toggles alone.
        for (int i = 0; i < kPadCount; ++i)
            if (i != pad && e.partRecord(i).muteGroup == group) parts ^= 1u << i;
    }
    queueMuteToggle(e, parts);
    panel_.displayPads();
    if (e.globals.SSongMode != 0 && panel_.songEditor()) {
        // The toggle above is only queued, so the render thread gets a cycle to take it before the
        // song's mutes are changed.
        waitForRenderCycle(e);
        panel_.changeSongMutes();
    }
}

void PadPress::pressTrigger(int pad, double x, double y) {
    const int32_t note = triggerNote(engine_, pad);
    // Notes given to the arpeggiator are not recorded in the PadState, so tapPadEnd sends no note
    // off for them and leaves them to releaseArpeggio.
    if (QBARP* arp = engine_.Arpeggiator; arp && arpeggiatorTakesTouch(false)) {
        arp->setPart(pad);
        arp->replaceWithOneNoteAndCommit(note);
        arp->play();
    } else {
        play(pad, {note, -1, -1, -1}, pad, padVelocity(engine_, pad, x, y));
    }
    // With more than one touch held the current part stays, so playing several pads together does
    // not keep switching it.
    if (panel_.touchesHeld() <= 1) selectPart(*this, pad);
}

void PadPress::pressSeq(int pad) {
    QBDSP& e = engine_;
    const int32_t part = e.curPart;
    const int step = pad + 16 * std::clamp(int(e.curPage), 0, 7);
    one_note& target = e.partRecord(part).notes[step];
    const bool editor = panel_.stepEditor();
    // With the editor open a plain touch only moves the edit cursor; toggling the step needs
    // SHIFT.
    if (editor && !panel_.shiftHeld()) {
        panel_.setEditStepMulti(0);
        panel_.setStepCursor(step);
        // The panel starts this preview, not play, so the notes are recorded here for tapPadEnd to
        // stop. The step also becomes the template that a later SHIFT touch enters.
        if (target.on) {
            PadState& p = pads_[size_t(pad)];
            for (size_t v = 0; v < 4; ++v) p.playingNote[v] = target.midinote[v];
            p.playingPart = part;
            panel_.previewNote(step, 0);
            loadDefaultNoteFrom(&target);
        }
        return;
    }
    if (e.undoMan) {
        // An id of 0 is not passed on, so it cannot overwrite a session the panel already holds.
        if (const uint32_t id = e.undoMan->beginSession()) panel_.setSeqUndoSession(id);
        e.undoMan->addUndoForNote(step, part);
    }
    // Changes are made on a copy, and the live step stays as it is until writeStep.
    one_note next = target;
    next.on = !target.on;
    // Switching off clears only the flag, so a later press brings the old notes back. Without the
    // editor, a default step replaces them when all four slots are empty or SHIFT is held.
    if (next.on) {
        const bool empty = std::all_of(std::begin(next.midinote), std::end(next.midinote), [](int8_t n) { return n == -1; });
        if (editor) {
            next = defaultNote_;  // SHIFT held with the editor open
        } else if (empty || panel_.shiftHeld()) {
            // defaultStepFor sets stroke to 0, so the step's own value is carried across.
            const int32_t stroke = next.stroke;
            next = defaultStepFor(part);
            next.stroke = stroke;
        }
        next.on = true;
    }
    writeStep(target, next);
    panel_.displayPads();
    if (editor) {
        panel_.setEditStepMulti(0);
        // Sets the cursor to the step being edited, not to the one just toggled.
        panel_.setStepCursor(editStep());
    }
}

void PadPress::pressKeys(int pad, double x, double y) {
    const int32_t note = keyNoteForPad(pad);
    if (!isMidiNote(note)) return;  // no key outside the MIDI range is played or entered
    if (panel_.stepEditor()) {
        inputNote(note);
        return;
    }
    const int32_t part = engine_.curPart;
    if (QBARP* arp = engine_.Arpeggiator; arp && arpeggiatorTakesTouch(true)) {
        arp->setPart(part);
        // This touch is already counted, so 1 means no other pad is held and the old notes give
        // way. A further pad adds its note to them.
        if (pressedPads() == 1) {
            arp->replaceWithOneNoteAndCommit(note);
        } else {
            arp->addNote(note);
            arp->commitNewNotes();
        }
        return;
    }
    play(pad, {note, -1, -1, -1}, part, padVelocity(engine_, part, x, y));
}

void PadPress::pressChords(int pad, double x, double y) {
    // One chord at a time: the chords of other held pads stop first.
    for (int i = 0; i < kPadCount; ++i) {
        if (!pads_[size_t(i)].pressed) continue;
        tapPadEnd(i);
        panel_.setPadPressed(i, false);
    }
    // The loop above also released this pad, as tapPadBegin had marked it pressed, so the mark has
    // to be set again.
    pads_[size_t(pad)].pressed = true;
    panel_.setPadPressed(pad, true);
    const std::array<int32_t, 4> chord = chordNotesForPad(pad);
    if (panel_.stepEditor()) {
        enterChordsInStep(pad, chord);
        return;
    }
    const int32_t part = engine_.curPart;
    if (QBARP* arp = engine_.Arpeggiator; arp && arpeggiatorTakesTouch(false)) {
        arp->removeAllNotes();
        for (int32_t note : chord) arp->addNote(note);
        arp->commitNewNotes();
        return;
    }
    play(pad, chord, part, padVelocity(engine_, part, x, y));
}

void PadPress::enterChordsInStep(int pad, const std::array<int32_t, 4>& chord) {
    QBDSP& e = engine_;
    const int32_t part = e.curPart;
    const one_part_param& record = e.partRecord(part);
    one_note& step = editedStep();
    if (e.undoMan) e.undoMan->addUndoForNote(editStep(), part);
    one_note next = step;
    // Compares slot by slot: the same notes in another order count as a different chord and are
    // written again. An exact match takes the chord out of the step.
    const bool same = step.on && std::equal(chord.begin(), chord.end(), std::begin(step.midinote));
    if (same) {
        next.on = false;
        std::fill(std::begin(next.midinote), std::end(next.midinote), int8_t(-1));
        writeStep(step, next);
    } else {
        for (size_t v = 0; v < 4; ++v) next.midinote[v] = int8_t(chord[v]);
        // A step that is already on keeps its velocity, length and condition, and only its notes
        // change.
        if (!step.on) switchOn(next, record);
        writeStep(step, next);
        play(pad, chord, part, record.velocity);  // held until the pad's release
    }
    panel_.setEditStepMulti(0);
    panel_.setStepCursor(editStep());
}

void PadPress::pressJump(int pad) {
    QBDSP& e = engine_;
    if (!isTransportRunning(e.playMode)) return;
    // Sets the top bit and keeps the rest, so 0x03 becomes 0x83. The release clears that bit
    // again.
    e.patternParams.jumpmask[pad] = uint8_t(e.patternParams.jumpmask[pad] | kJumpMark);
    pads_[size_t(pad)].jumping = true;
    // This only marks the pads. The jump follows when JUMP is pressed again, through armJump.
    panel_.setJumpSyncMode(1);
    panel_.displayPadMode();  // JUMP blinks while pads are marked
}

void PadPress::pressSlice(int pad, double x, double y) {
    QBDSP& e = engine_;
    const int32_t part = e.curPart;
    const one_part_param& record = e.partRecord(part);
    if (record.partType != kSamplePartType) {
        panel_.showMessage("No sample imported!");
        return;
    }
    // Stored before the editor branch, so the current slice follows the pad in both cases.
    panel_.setCurSlice(pad);
    if (panel_.stepEditor()) {
        inputSlice(pad);
        return;
    }
    // The slice number + 1 rides above the note's low byte.
    const int32_t note = (pad + 1) * 256 + kMiddleC + 12 * e.globals.SOctave;
    // Pad 2 with an SOctave of 0 gives 3 * 256 + 60 = 828. Such a value lies beyond 127, so
    // isMidiNote must not be applied to it.
    if (QBARP* arp = e.Arpeggiator; arp && arpeggiatorTakesTouch(false))
        arp->replaceWithOneNoteAndCommit(note);
    else
        play(pad, {note, -1, -1, -1}, part, padVelocity(e, part, x, y));
    if (panel_.sliceEditor()) {
        panel_.showCurrentSlice();
        panel_.setSampleViewCentre(0.999 * double(record.slices[pad].start));
        panel_.updateSampleView();
    }
}

void PadPress::play(int pad, const std::array<int32_t, 4>& notes, int32_t part, int32_t velocity) {
    PadState& p = pads_[size_t(pad)];
    // Remembered so that the release addresses these notes on this part, whatever part is current
    // by then.
    p.playingNote = notes;
    p.playingPart = part;
    for (int32_t note : notes)
        if (note >= 0) engine_.safeMidiNoteOn(note, velocity & 0xFF, 0, false, part, kFromPanel);
}

// --- Release -----------------------------------------------------------

void PadPress::tapPadEnd(int pad) {
    if (pad < 0 || pad >= kPadCount) return;
    QBDSP& e = engine_;
    PadState& p = pads_[size_t(pad)];
    if (p.jumping) {
        // Cleared before anyJumping is asked, so the test sees only the other pads. Once the jump
        // is armed, releasing the last marked pad fires it.
        p.jumping = false;
        if (panel_.jumpSyncMode() == 2 && !anyJumping(pads_)) {
            e.patternParams.syncBeatsNow = 1;
            panel_.setJumpSyncMode(0);
        }
    }
    e.patternParams.jumpmask[pad] = uint8_t(e.patternParams.jumpmask[pad] & ~kJumpMark);
    // Must come before releaseArpeggio, which waits for pressedPads to reach 0.
    p.pressed = false;
    releaseArpeggio(pad);
    // A negative part means this pad started no note of its own, as after a mute, a jump mark or
    // an arpeggiator touch.
    if (p.playingPart < 0) return;
    panel_.setPadPressed(pad, false);
    for (int32_t note : p.playingNote)
        if (note >= 0) e.safeMidiNoteOff(note, kReleaseVelocity, 0, false, p.playingPart, kFromPanel);
    // Emptying the record makes a second release of the same pad send no further note offs.
    p.playingNote = {-1, -1, -1, -1};
    p.playingPart = -1;
}

void PadPress::releaseArpeggio(int pad) {
    QBARP* arp = engine_.Arpeggiator;
    // Notes are taken back only while the touch pad is held in arpeggiator mode; a latched
    // arpeggio keeps them after the pads are released.
    if (!arp || !panel_.touchPadTouched() || panel_.arpeggioLatched() || panel_.touchPadMode() != kArpeggiatorOnly)
        return;
    const int mode = panel_.padMode();
    // Trigger and chord notes stay until the last pad is up, while in keyboard mode each pad takes
    // its own note away.
    if (mode == kChords || mode == kTrigger) {
        if (pressedPads() == 0) arp->removeAllNotesAndCommit();
    } else if (mode == kKeys) {
        arp->removeNote(keyNoteForPad(pad));
        arp->commitNewNotes();
    }
}

// --- Mode buttons ------------------------------------------------------

void PadPress::setPadMode(int mode) {
    QBDSP& e = engine_;
    // Read before enterMode stores the new mode, because the steps below compare the two to detect
    // a second press.
    const int previous = panel_.padMode();
    if (!showsKeyLabels(mode)) panel_.clearKeyLabels();
    if (mode != kSlice && previous == kSlice) {
        panel_.setSliceEditor(false);
        panel_.hideSampleView();
        panel_.showCurrentSlice();
    }
    // A second press of SLICE toggles the slice editor. With the step editor open that press
    // closes the step editor instead, unless SHIFT is held.
    if (mode == kSlice && previous == kSlice && !panel_.stepEditor()) toggleSliceEditor();
    if (mode == kMute) {
        if (previous != kMute) {
            panel_.showMessage("Mute Mode");
            // Stored here because enterMode has no case for mute.
            panel_.storePadMode(kMute);
        } else if (e.solo != 0 && !panel_.initializing()) {
            queueUnsolo(e, e.solo);  // every soloed part leaves the solo set
            panel_.displayPadMode();
            panel_.showMessage("Unsolo");
        }
    }
    if (panel_.stepEditor()) {
        // Modes that enter nothing into a step close the editor. The others close it only when
        // their own button is pressed again without SHIFT.
        const bool closes = mode == kMute || mode == kTrigger || mode == kJump || mode == kErase ||
                            (mode == previous && !panel_.shiftHeld());
        if (mode == kKeys || mode == kChords || mode == kSlice) panel_.hideAutomation();
        if (closes) panel_.hideStepEditor();
    }
    // Comes after the step editor may have been hidden, since enterMode asks for the editor's
    // state anew to choose its message.
    enterMode(mode, previous);
    // Pads are marked only in jump mode, so this is the second JUMP press, or a return to the mode
    // with marks still pending.
    if (panel_.padMode() == kJump && panel_.jumpSyncMode() == 1) armJump();
    e.triggerMidiMode = panel_.padMode() == kTrigger;
    panel_.displayPadMode();
    panel_.displayPads();
    panel_.updateEditLabels();
    panel_.displayPadLabels();
}

void PadPress::toggleSliceEditor() {
    // Only sample parts have a slice editor, so for other types the press changes nothing here.
    if (engine_.partRecord(engine_.curPart).partType != kSamplePartType) return;
    if (panel_.sliceEditor()) {
        panel_.setSliceEditor(false);
        panel_.updateSampleView();
    } else if (engine_.playMode & kRecording) {
        panel_.updateSampleView();  // recording is armed: the editor stays closed
    } else {
        panel_.setSliceEditor(true);
        panel_.showSampleView();
    }
    panel_.showCurrentSlice();
}

void PadPress::enterMode(int mode, int previous) {
    const bool editor = panel_.stepEditor();
    auto enter = [&](const char* inEditor, const char* plain) {
        // Pressing the current mode's button again stores nothing and shows no message. Modes that
        // close the step editor pass null for its wording.
        if (previous == mode) return;
        panel_.storePadMode(mode);
        panel_.showMessage(editor && inEditor ? inEditor : plain);
    };
    switch (mode) {
        case kTrigger: enter(nullptr, "Trigger Mode"); break;
        case kSeq: enter("Step Edit Mode", "Sequence Mode"); break;
        case kKeys:
            enter("Input Keyboard Mode", "Keyboard Mode");
            panel_.displayKeyLabels();
            break;
        case kChords:
            if (previous != kChords) {
                enter("Input Chords Mode", "Chords Mode");
            } else if (panel_.shiftHeld()) {
                QBDSP& e = engine_;
                // Steps through sets 1 to 5 and from 5 back to 1. A stored value outside that
                // range is clamped first, so 0 counts as 1 and leads to 2.
                const auto set = std::clamp(int32_t(e.getParameter(kChordSet)), kFirstChordSet, kLastChordSet);
                const int32_t next = set == kLastChordSet ? kFirstChordSet : set + 1;
                if (e.undoMan) e.undoMan->addUndoForParameter(kChordSet);
                e.safeSetParameter(kChordSet, float(next));
                if (panel_.selectionMode() == 6) panel_.enterSelectionMode(0);
                panel_.showMessage("Chord Set: " + std::to_string(next));
            }
            panel_.displayKeyLabels();
            break;
        case kJump: enter(nullptr, "Jump Mode"); break;
        case kErase: enter(nullptr, "Erase Mode"); break;
        case kSlice:
            enter("Input Slice Mode", "Slice Mode");
            if (!editor) {
                if (panel_.sampleEditor()) panel_.updateSampleView();
                panel_.showCurrentSlice();
            }
            break;
        default: break;
    }
}

// JUMP pressed again with pads marked: the jump waits for the last marked
// pad's release, or happens now when none is held any more.
void PadPress::armJump() {
    if (anyJumping(pads_)) {
        panel_.setJumpSyncMode(2);
    } else {
        panel_.setJumpSyncMode(0);
        engine_.patternParams.syncBeatsNow = 1;
    }
}

// --- Step entry --------------------------------------------------------

one_note& PadPress::editedStep() const { return engine_.partRecord(engine_.curPart).notes[editStep()]; }

void PadPress::inputNote(int32_t note) {
    if (!isMidiNote(note)) return;
    QBDSP& e = engine_;
    const int32_t part = e.curPart;
    const one_part_param& record = e.partRecord(part);
    one_note& step = editedStep();
    if (e.undoMan) e.undoMan->addUndoForNote(editStep(), part);
    one_note next = step;
    // Points into the copy, so edits through `slots` reach the live step only with writeStep.
    int8_t* const slots = next.midinote;
    int8_t* const held = std::find(slots, slots + 4, int8_t(note));
    bool preview = false;
    if (held != slots + 4) {
        *held = -1;  // a note already in the step leaves it
    } else if (record.polyphonic != 0) {
        // The first empty slot takes the note. With all four taken the note is dropped, and no
        // preview plays.
        if (int8_t* free = std::find(slots, slots + 4, int8_t(-1)); free != slots + 4) {
            *free = int8_t(note);
            if (!next.on) switchOn(next, record);
            next.slice = 0;
            preview = true;
        }
    } else {
        // A monophonic part holds one note, so the new one replaces all four slots.
        std::fill(slots, slots + 4, int8_t(-1));
        slots[0] = int8_t(note);
        if (!next.on) switchOn(next, record);
        next.slice = 0;
        preview = true;
    }
    // Taking out the last note also switches the step off, so an empty step does not stay on.
    if (std::all_of(slots, slots + 4, [](int8_t n) { return n < 0; })) next.on = false;
    writeStep(step, next);
    // Follows writeStep because previewNote plays the step as the part holds it.
    if (preview) panel_.previewNote(editStep(), 0);
    finishStepEntry();
}

void PadPress::inputSlice(int32_t slice) {
    if (slice < 0 || slice >= kPadCount) return;
    QBDSP& e = engine_;
    const int32_t part = e.curPart;
    one_note& step = editedStep();
    if (e.undoMan) e.undoMan->addUndoForNote(editStep(), part);
    one_note next = step;
    // Choosing the slice the step already has removes it. The stored number is one above the pad,
    // so pad 4 matches slice 5.
    const bool clears = step.on && step.slice == slice + 1;
    std::fill(std::begin(next.midinote), std::end(next.midinote), int8_t(-1));
    if (clears) {
        next.slice = 0;
        next.on = false;
    } else {
        // switchOn resets slice to 0, so it has to run before the slice is assigned.
        if (!step.on) switchOn(next, e.partRecord(part));
        // The step needs a note to sound: 60 with an SOctave of 0, 48 with -1.
        next.midinote[0] = int8_t(kMiddleC + 12 * e.globals.SOctave);
        next.slice = slice + 1;
        next.on = true;
    }
    writeStep(step, next);
    if (!clears) panel_.previewNote(editStep(), 0);
    finishStepEntry();
}

void PadPress::finishStepEntry() {
    // Comes first because setStepCursor moves the edit step only while no further steps are
    // selected.
    panel_.setEditStepMulti(0);
    panel_.setStepCursor(editStep());
    panel_.displayPads();
}

void PadPress::loadDefaultNoteFrom(const one_note* step) {
    // A null step loads the current part's default. Either way `on` is forced, so pressSeq can
    // copy the template as it stands.
    if (step) {
        defaultNote_ = *step;
        defaultNote_.shift = 0;
    } else {
        defaultNote_ = defaultStepFor(engine_.curPart);
    }
    defaultNote_.on = true;
    defaultNote_.busy = true;
}

one_note PadPress::defaultStepFor(int32_t part) const {
    one_note step;
    // Only the first slot is filled; the other three keep the values one_note starts with.
    step.midinote[0] = int8_t(triggerNote(engine_, part));
    switchOn(step, engine_.partRecord(part));
    step.stroke = 0;
    return step;
}

// --- Helpers -----------------------------------------------------------

bool PadPress::arpeggiatorTakesTouch(bool orLatched) const {
    // The latch counts only for callers that pass true, which here is pressKeys. Trigger, chord
    // and slice touches need the touch pad held.
    const bool held = panel_.touchPadTouched() || (orLatched && panel_.arpeggioLatched());
    // Compared for equality, not as a bit test: with another touch-pad mode on as well, the pads
    // play directly.
    return held && panel_.touchPadMode() == kArpeggiatorOnly;
}

int PadPress::pressedPads() const {
    return int(std::count_if(pads_.begin(), pads_.end(), [](const PadState& p) { return p.pressed; }));
}

}  // namespace tonvaro
