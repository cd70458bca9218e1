// The Launchpad's buttons and grid pads: what each does on the page and in
// the block mode it is pressed in.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/engine/AppEngine.h"
#include "app/midi/LaunchPad.h"
#include "app/midi/LaunchPadPanel.h"
#include "app/midi/MidiInputParser.h"
#include "engine/core/GlobalParameterAddresses.h"
#include "engine/core/PartParameterNumbers.h"
#include "engine/core/PartTypes.h"
#include "engine/core/QBParameters.h"
#include "engine/store/UndoMan.h"
#include "platform/time/HostTime.h"

namespace tonvaro {

namespace {

constexpr int kPadReleaseVelocity = 100;
constexpr int kMinMuteVelocity = 6, kMinJumpVelocity = 11;
constexpr uint8_t kJumpMark = 0x80;
constexpr int kLowestOctave = -4, kHighestOctave = 3;
constexpr int kModeOfButton[8] = {LaunchPad::kMute,  LaunchPad::kErase,  LaunchPad::kTrigger, LaunchPad::kSeq,
                                  LaunchPad::kKeys,  LaunchPad::kChords, LaunchPad::kSlice,   LaunchPad::kJump};

std::string formatted(const char* format, int value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

void LaunchPad::pressed(int control, int value) {
    if (screenSaver_.input(hosttime::absoluteTime())) {
        // The press that wakes the device does nothing else.
        blackAllPads();
        return;
    }
    int block = 0, index = 0;
    if (padInBlock(control, block, index)) return pressPad(control, value);
    if (control == 90) {
        shift_ = value != 0;
        return;
    }
    if (control == 91 || control == 92) {
        const int bit = control == 91 ? 2 : 1;
        arrowsHeld_ = value != 0 ? arrowsHeld_ | bit : arrowsHeld_ & ~bit;
    }
    if (control == 69 && value == 0) {
        // Colour select lasts while 69 is held.
        if (mode_ == kPartColorPage || mode_ == kPatternColorPage) mode_ = pageBeforeColors_;
        return;
    }
    if (value == 0) return;  // other buttons act when pressed
    // The transport works on every page and layout.
    if (control == 10) {
        if (panel_) panel_->transportButton(2);
        return;
    }
    if (control == 20) {
        selectNoteDrumrackMode();
        if (panel_) panel_->transportButton(engine_.transportRunning() ? 0 : 1);
        return;
    }
    if (control == 93) {
        // Back to the pads from any other page.
        if (onFaderPage()) selectLayout(0, 0);
        if (mode_ != kPadsPage && (layout_ == 0 || layout_ == 1)) mode_ = kPadsPage;
        return;
    }
    if (pressedInKeyboardLayout(control)) return;
    if (mode_ == kPadsPage)
        pressedInPadsPage(control);
    else if (mode_ == kPatternsPage)
        pressedInPatternsPage(control);
    else
        pressedOnMixerPage(control);
}

void LaunchPad::layoutChanged(int layout) {
    if (layout == 0) {
        if (lastPadMode_ != kNone) {
            blockMode_[0] = lastPadMode_;
            giveBlockModeToPanel(lastPadMode_);
            lastPadMode_ = kNone;
        }
        if (layout_ == 1) {
            mode_ = kPadsPage;
        } else if (onFaderPage()) {
            // The device left the faders on its own: they come back.
            selectLayout(1, mode_ - kVolumePage);
            return;
        }
    } else if ((layout == 2 || layout == 4) && layout_ != 2 && layout_ != 4) {
        lastPadMode_ = blockMode_[0];
        giveBlockModeToPanel(kKeys);
    }
    layout_ = layout;
}

bool LaunchPad::pressedInKeyboardLayout(int control) {
    if (layout_ != 2 && layout_ != 4) return false;
    // The two rows of buttons select the sixteen parts.
    int part = -1;
    if (control >= 101 && control <= 108) part = control - 101;
    if (control >= 1 && control <= 8) part = control + 7;
    if (part < 0) return false;
    selectPart(part);
    showHint(formatted("Select Part %d", part + 1));
    return true;
}

void LaunchPad::selectPart(int part) {
    if (panel_)
        panel_->selectPart(part);
    else
        engine_.curPart = part;
}

void LaunchPad::giveBlockModeToPanel(int mode) {
    ownPadMode_ = mode;
    if (panel_) panel_->setPadMode(mode);
}

void LaunchPad::pressedInPadsPage(int control) {
    // With Shift held only the arrows (octave), undo, redo and 40 act.
    if (shift_ && control != 91 && control != 92) return pressedWithShift(control);
    if (control == 108 && jumpSyncMode() != 0) return jumpResync();
    if (control >= 101 && control <= 108) {
        if (selectorMode_ == kPadModeSelector) return setPadMode(control);
        const int bar = control - 101;
        if (bar < engine_.patternParams.patternLength) {
            engine_.curPage = bar;
            showHint(formatted("Bar: %d", bar + 1));
        }
        return;
    }
    switch (control) {
        case 91:
        case 92:
            if (shift_) return stepOctave(control == 91 ? -1 : 1);
            return stepPart(control == 91 ? -1 : 1);
        case 70:
        case 80: return rotateBlocks(control == 70);
        case 1: return toggleSelector();
        case 2: return togglePage(kMutePage);
        case 3: return togglePage(kSoloPage);
        case 4:
        case 5:
        case 6: return toggleFaderPage(kVolumePage + control - 4);
        case 69:
            pageBeforeColors_ = mode_;
            mode_ = kPartColorPage;
            return showHint("Part Color Select");
        case 89: return openPatternsPage();
        case 39: return toggleMfxControl();
        case 49: return toggleArpControl();
        case 30:
            editSteps([](one_note& step) { step.len = std::max(1.0, std::round(step.len)); });
            return showMessage("Length fixed");
        case 40:
            editSteps([](one_note& step) { step.shift = 0; });
            return showMessage("Quantized");
        case 60:
            if (!panel_) return;
            panel_->clearPart(engine_.curPart);
            return showMessage("Part cleared");
        case 29: return toggleMfxHold();
        case 59:
            veloOn_ = !veloOn_;
            return showHint(veloOn_ ? "Pad Velocity ON" : "Pad Velocity OFF");
        default: return;
    }
}

void LaunchPad::pressedWithShift(int control) {
    if ((control == 1 || control == 2) && panel_) panel_->undoRedo(control == 2);
    if (control == 40) {
        const bool quantize = engine_.globals.SQuantize == 0;
        engine_.safeSetParameter(kQuantizeRecord, quantize ? 1.0f : 0.0f);
        showHint(quantize ? "Record Quantize ON" : "Record Quantize OFF");
    }
}

template <typename Edit>
void LaunchPad::editSteps(Edit edit) {
    // Without the front panel there is no undo entry, and so no edit.
    if (!panel_) return;
    panel_->addUndoForPart(engine_.curPart);
    for (one_note& step : engine_.partRecord(engine_.curPart).notes) {
        if (!step.on) continue;
        markStepBusy(step, true);
        edit(step);
        markStepBusy(step, false);
    }
}

void LaunchPad::pressedOnMixerPage(int control) {
    if (mode_ == kPartColorPage || mode_ == kPatternColorPage) return;
    if (control >= 101 && control <= 108 && (mode_ == kMutePage || mode_ == kSoloPage)) {
        const int part = mixerPart(control - 101);
        if (mode_ == kMutePage) {
            const int muted = engine_.partRecord(part).muted;
            engine_.safeSetParameter(partParamAddress(part, kPartMute), muted != 0 ? 0.0f : 1.0f);
        } else {
            const uint32_t solo = engine_.solo ^ (1u << part);
            engine_.solo = solo;
            // Soloing silences every part that is not soloed.
            if (solo & (1u << part))
                for (int other = 0; other < 16; ++other)
                    if (!(solo & (1u << other))) engine_.safeAllNotesOff(other);
        }
        if (panel_) panel_->refreshMixer();
        return;
    }
    const bool panPage = mode_ == kPanPage;
    switch (control) {
        case 91:
        case 92:
            if (!panPage) moveFaderParts(control == 91 ? -1 : 1);
            return;
        case 70:
        case 80:
            if (panPage) moveFaderParts(control == 70 ? 1 : -1);
            return;
        case 1:
            if (onFaderPage()) selectLayout(0, 0);
            mode_ = kPadsPage;
            return;
        case 2: return togglePage(kMutePage);
        case 3: return togglePage(kSoloPage);
        case 4:
        case 5:
        case 6: return toggleFaderPage(kVolumePage + control - 4);
        default: return;
    }
}

void LaunchPad::togglePage(int page) {
    if (onFaderPage()) selectLayout(0, 0);
    mode_ = mode_ == page ? kPadsPage : page;
}

void LaunchPad::toggleSelector() {
    selectorMode_ = selectorMode_ == kPadModeSelector ? kBarSelector : kPadModeSelector;
    showHint(selectorMode_ == kBarSelector ? "Bar Selector" : "Pad Mode Selector");
}

void LaunchPad::stepPart(int delta) {
    selectPart((engine_.curPart + delta + 16) & 15);
    frameCount_ = 0;
}

void LaunchPad::stepOctave(int delta) {
    auto& octave = engine_.globals.SOctave;
    octave = std::clamp(octave + delta, kLowestOctave, kHighestOctave);
    showHint(formatted("Octave: %d", octave + 3));
}

void LaunchPad::setPadMode(int button) {
    blockMode_[0] = kModeOfButton[button - 101];
    giveBlockModeToPanel(blockMode_[0]);
}

void LaunchPad::rotateBlocks(bool down) {
    if (down)
        std::rotate(blockMode_.begin(), blockMode_.begin() + 1, blockMode_.end());
    else
        std::rotate(blockMode_.rbegin(), blockMode_.rbegin() + 1, blockMode_.rend());
    if (blockMode_[0] != kNone) giveBlockModeToPanel(blockMode_[0]);
    showHint(down ? "Shift Layout Down" : "Shift Layout Up");
}

void LaunchPad::pressPad(int pad, int value) {
    int block = 0, index = 0;
    if (!padInBlock(pad, block, index)) return;
    if (value == 0) return released(pad);
    padsMidiData_[size_t(pad)].pressed = true;
    if (mode_ == kPartColorPage) return pressPartColor(pad);
    if (mode_ == kPatternsPage) return pressPattern(pad, value);
    if (mode_ == kPatternColorPage) return pressPatternColor(pad);
    if (mode_ != kPadsPage) return;
    if (isArpCell(pad)) {
        arpCellHeld_[size_t(pad)] = true;
        return pressArpCell(pad);
    }
    if (isXyPad(pad)) return pressXy(pad);
    switch (blockMode_[size_t(block)]) {
        case kMute: return pressMute(index, value);
        case kTrigger: return pressTrigger(pad, index, value);
        case kSeq: return pressSeq(index);
        case kKeys: return pressKeys(pad, index, value);
        case kChords: return pressChords(pad, block, index, value);
        case kJump: return pressJump(pad, index, value);
        case kSlice: return pressSlice(pad, index, value);
        default: return;  // ERASE acts in the frame while held
    }
}

int LaunchPad::padVelocity(int value) const {
    return veloOn_ ? applyVelocityCurve(engine_.globals.SVeloCurve, value) : engine_.partRecord(engine_.curPart).velocity;
}

int LaunchPad::triggerNote(int part) const {
    return playsAtOwnPitch(engine_.partRecord(part).partType) ? 60 : 60 + engine_.patternParams.key;
}

void LaunchPad::playNotes(int pad, int part, std::initializer_list<int> notes, int velocity) {
    PadNotes& held = padsMidiData_[size_t(pad)];
    held.part = part;
    int slot = 0;
    for (int note : notes) {
        if (note < 0 || slot == 4) continue;
        engine_.safeMidiNoteOn(note, velocity, 0, true, part, 0);
        held.note[slot++] = note;
    }
}

void LaunchPad::pressMute(int index, int velocity) {
    if (arrowsHeld_ != 0) return selectPart(index);
    if (velocity < kMinMuteVelocity) return;
    if (engine_.solo != 0) {
        engine_.muteCommand = int32_t((1u << index) | 0x10000u);
        return;
    }
    // The part and every other part of its mute group change together.
    uint32_t toggled = 1u << index;
    const int group = engine_.partRecord(index).muteGroup;
    if (group != 0)
        for (int part = 0; part < 16; ++part)
            if (engine_.partRecord(part).muteGroup == group) toggled |= 1u << part;
    engine_.muteCommand = int32_t(uint32_t(engine_.muteCommand) ^ toggled);
}

void LaunchPad::pressTrigger(int pad, int index, int velocity) {
    if (arrowsHeld_ != 0) return selectPart(index);
    if (arpArmed()) return giveArpeggiatorNotes(pad, index, {triggerNote(index)}, true);
    playNotes(pad, index, {triggerNote(index)}, padVelocity(velocity));
}

void LaunchPad::pressSeq(int index) {
    one_note& step = shownStep(index);
    if (engine_.undoMan) {
        beginUndoSession(seqUndoSession_);
        engine_.undoMan->addUndoForNote(int(&step - engine_.partRecord(engine_.curPart).notes), engine_.curPart);
    }
    markStepBusy(step, true);
    step.on = !step.on;
    if (step.on && step.midinote[0] < 0 && step.midinote[1] < 0 && step.midinote[2] < 0 && step.midinote[3] < 0) {
        // A new step plays as a TRIGGER pad would, for one step.
        const one_part_param& part = engine_.partRecord(engine_.curPart);
        step.midinote[0] = int8_t(triggerNote(engine_.curPart));
        step.len = 1;
        step.vel = part.velocity;
        step.shift = 0;
        step.cond = 0;
        step.stroke = 0;
    }
    markStepBusy(step, false);
}

void LaunchPad::pressKeys(int pad, int index, int velocity) {
    if (!panel_) return;
    const int note = panel_->keysNote(index);
    if (note < 0 || note > 127) return;
    if (arpArmed()) {
        // The first pad held replaces the arpeggio's notes, more pads add to it.
        int block = 0, unused = 0;
        padInBlock(pad, block, unused);
        return giveArpeggiatorNotes(pad, engine_.curPart, {note}, howManyPressedPadsInBlock(block) == 1);
    }
    playNotes(pad, engine_.curPart, {note}, padVelocity(velocity));
}

void LaunchPad::pressChords(int pad, int block, int index, int velocity) {
    if (!panel_) return;
    // One chord of a block sounds at a time.
    for (int other = 0; other < 16; ++other) {
        const int otherPad = padOfBlock(block, other);
        if (otherPad != pad && padsMidiData_[size_t(otherPad)].part >= 0) released(otherPad);
    }
    const std::array<int, 4> chord = panel_->chordNotes(index);
    int notes[4];
    std::transform(chord.begin(), chord.end(), notes, [](int note) { return note >= 0 && note <= 127 ? note : -1; });
    if (arpArmed()) return giveArpeggiatorNotes(pad, engine_.curPart, {notes[0], notes[1], notes[2], notes[3]}, true);
    playNotes(pad, engine_.curPart, {notes[0], notes[1], notes[2], notes[3]}, padVelocity(velocity));
}

void LaunchPad::pressJump(int pad, int index, int velocity) {
    if (velocity < kMinJumpVelocity || !engine_.transportRunning()) return;
    engine_.patternParams.jumpmask[index] = uint8_t(engine_.patternParams.jumpmask[index] | kJumpMark);
    padsMidiData_[size_t(pad)].part = -1;
    jumping_[size_t(pad)] = true;
    setJumpSyncMode(1);
}

int LaunchPad::jumpSyncMode() const { return panel_ ? panel_->jumpSyncMode() : ownJumpSyncMode_; }

void LaunchPad::setJumpSyncMode(int mode) {
    ownJumpSyncMode_ = mode;
    if (panel_) panel_->setJumpSyncMode(mode);
}

void LaunchPad::jumpResync() {
    if (anyPadHeldInBlocksOf(kJump)) {
        setJumpSyncMode(2);
    } else {
        setJumpSyncMode(0);
        engine_.patternParams.syncBeatsNow = 1;
    }
    showHint("Jump Resync");
}

void LaunchPad::endJump(int pad, int block, int index) {
    engine_.patternParams.jumpmask[index] = uint8_t(engine_.patternParams.jumpmask[index] & ~kJumpMark);
    jumping_[size_t(pad)] = false;
    if (jumpSyncMode() != 2) return;
    for (int i = 0; i < 16; ++i)
        if (jumping_[size_t(padOfBlock(block, i))]) return;
    // The last marked pad of the block let go: the armed jump happens now.
    engine_.patternParams.syncBeatsNow = 1;
    setJumpSyncMode(0);
}

bool LaunchPad::anyPadHeldInBlocksOf(int mode) const {
    for (int block = 0; block < 4; ++block)
        if (blockMode_[size_t(block)] == mode && howManyPressedPadsInBlock(block) > 0) return true;
    return false;
}

void LaunchPad::beginUndoSession(uint32_t& session) {
    if (const uint32_t id = engine_.undoMan ? engine_.undoMan->beginSession() : 0) session = id;
}

void LaunchPad::endUndoSession(uint32_t& session) {
    if (engine_.undoMan && session != 0) engine_.undoMan->endSession(session);
    session = 0;
}

void LaunchPad::pressSlice(int pad, int index, int velocity) {
    if (engine_.partRecord(engine_.curPart).partType != kSamplePartType) {
        showMessage("No sample imported!");
        return;
    }
    const int note = (index + 1) * 256 + 60 + 12 * engine_.globals.SOctave;
    playNotes(pad, engine_.curPart, {note}, padVelocity(velocity));
}

void LaunchPad::released(int pad) {
    PadNotes& held = padsMidiData_[size_t(pad)];
    held.pressed = false;
    // A released arpeggiator cell only stops being held.
    if (arpCellHeld_[size_t(pad)]) {
        arpCellHeld_[size_t(pad)] = false;
        return;
    }
    if (xyHeld_[size_t(pad)]) releaseXy(pad);
    int block = 0, index = 0;
    padInBlock(pad, block, index);
    arpReleased(pad, block);
    if (jumping_[size_t(pad)]) endJump(pad, block, index);
    if (!anyPadHeldInBlocksOf(kSeq)) endUndoSession(seqUndoSession_);
    if (!anyPadHeldInBlocksOf(kErase)) endUndoSession(eraseUndoSession_);
    if (held.part < 0) return;
    for (int& note : held.note) {
        if (note >= 0) engine_.safeMidiNoteOff(note, kPadReleaseVelocity, 0, true, held.part, 0);
        note = -1;
    }
    held.part = -1;
}

void LaunchPad::pressPartColor(int pad) {
    // Colours 1-8 on the top row, colour 9 at the start of the row below.
    int color = 0;
    if (pad >= 81 && pad <= 88) color = pad - 80;
    if (pad == 71) color = 9;
    if (color == 0) return;
    engine_.safeSetParameter(partParamAddress(engine_.curPart, kPartColor), float(color));
}

one_note& LaunchPad::shownStep(int index) {
    const int page = std::clamp(int(engine_.curPage), 0, kStepsPerPart / 16 - 1);
    return engine_.partRecord(engine_.curPart).notes[page * 16 + (index & 15)];
}

}  // namespace tonvaro
