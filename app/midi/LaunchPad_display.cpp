// The Launchpad's frame: live erase, then every LED wanted now by page and
// block mode, then only the LEDs that changed.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "app/engine/AppEngine.h"
#include "app/midi/LaunchPad.h"
#include "app/midi/LaunchPadPanel.h"
#include "engine/core/PlayMode.h"
#include "engine/store/UndoMan.h"
#include "platform/time/HostTime.h"

namespace tonvaro {

namespace {

// This bit lies above the palette index in an LED value; sendChangedLeds() tests it together with
// the pulsing bit, 512.
constexpr int kFlashing = 1 << 8;
constexpr int kPartChangeFrames = 12;
constexpr int kPadModesButtonColor = 6, kBarModeButtonColor = 45;
// The mode behind each button 101-108 from left to right, which differs from the numeric order of
// the modes.
constexpr int kModeOfButton[8] = {LaunchPad::kMute,  LaunchPad::kErase,  LaunchPad::kTrigger, LaunchPad::kSeq,
                                  LaunchPad::kKeys,  LaunchPad::kChords, LaunchPad::kSlice,   LaunchPad::kJump};

// Dark for 2^bit frames, then on for as many: bit 2 changes every 4 frames.
bool blinkOn(int frame, int bit) { return (frame & (1 << bit)) != 0; }

}  // namespace

int LaunchPad::meterCount(float level) {
    static constexpr float kSteps[8] = {1.0f, 0.708f, 0.501f, 0.316f, 0.178f, 0.1f, 0.0316f, 0.00316f};
    for (int i = 0; i < 8; ++i)
        if (level > kSteps[i]) return 7 - i;
    return -1;
}

// stateNew_ is not cleared between frames, so an entry that the current page does not write keeps
// its last value. Each page therefore has to write the dark LEDs it needs as well as the lit ones.
void LaunchPad::update() {
    if (!connected_) return;
    if (!confirmed_) return askAgain();
    ++frameCount_;
    if (engine_.curPart != lastPart_) {
        lastPart_ = engine_.curPart;
        // Restarting the count opens the flash window in displayBlock() and puts all blinking back
        // to its dark phase.
        frameCount_ = 0;
    }
    // Runs before the screen saver can end the frame, so the current bar keeps following while the
    // saver is shown, and before the pages that draw from curPage.
    followCursorInBackground();
    xorParts_ = engine_.globals.SMixerOrder != 0 ? 8 : 0;
    const bool saverEnabled = engine_.globals.SLPScreenSaver != 0;
    // The saver has written the whole LED array by now, so drawing a page as well would overwrite
    // its picture.
    if (screenSaver_.frame(engine_.transportRunning(), saverEnabled, hosttime::absoluteTime(), stateNew_)) {
        sendChangedLeds();
        return;
    }
    followOnPanel();
    // Erasing comes before drawing, so a step cleared in this frame is already dark in the same
    // frame.
    if (mode_ == kPadsPage && layout_ == 0) liveErase();
    stateNew_[19] = 0;  // lit only on the patterns page
    if (!shift_) {
        stateNew_[20] = engine_.transportRunning() ? 21 : 1;
        stateNew_[10] = engine_.playMode == kRecordingWhilePlaying ? 5 : 1;
    }
    switch (mode_) {
        case kPadsPage: displayPadsPage(); break;
        case kMutePage:
        case kSoloPage: displayMixerPage(); break;
        case kPartColorPage: displayPartColorPage(); break;
        case kPatternsPage: displayPatternsPage(); break;
        case kPatternColorPage: displayPatternColorPage(); break;
        default: displayFaderPage(); break;
    }
    sendChangedLeds();
}

void LaunchPad::displayPadsPage() {
    // The blocks write all 64 grid LEDs, so the effect and arpeggiator overlays have to follow
    // them.
    for (int block = 0; block < 4; ++block) displayBlock(block);
    if (mfxOn_) displayXy();
    if (arpOn_) displayArp();
    if (shift_) {
        stateNew_[91] = stateNew_[92] = 38;
        stateNew_[1] = stateNew_[2] = 12;  // undo, redo
        stateNew_[40] = engine_.globals.SQuantize != 0 ? 12 : 11;
        return;
    }
    stateNew_[91] = stateNew_[92] = 6;
    // Must stay ahead of displaySelector(), which repaints 2-6 in the keyboard layouts, and of the
    // solo blink on 3.
    for (int control : {30, 40, 60, 70, 80, 2, 3, 4, 5, 6}) stateNew_[size_t(control)] = 1;
    displaySelector();
    stateNew_[1] = selectorMode_ == kPadModeSelector ? kPadModesButtonColor : kBarModeButtonColor;
    for (int control : {89, 69}) stateNew_[size_t(control)] = kOffColor;
    stateNew_[49] = uint16_t(arpButtonLed());
    stateNew_[39] = uint16_t(mfxButtonLed());
    stateNew_[29] = uint16_t(mfxHoldLed());
    stateNew_[59] = veloOn_ ? 3 : kOffColor;
    if (engine_.solo != 0 && blinkOn(frameCount_, 3)) stateNew_[3] = 5;
    stateNew_[99] = uint16_t(lpPartColor(engine_.partRecord(engine_.curPart).color, 1));
}

void LaunchPad::displayPartColorPage() {
    const int current = engine_.partRecord(engine_.curPart).color;
    for (int row = 1; row <= 8; ++row)
        for (int column = 1; column <= 8; ++column) stateNew_[size_t(row * 10 + column)] = 0;
    for (int color = 1; color <= 9; ++color) {
        // Colours 1-8 take the top row, 81-88, and colour 9 the first pad below it, 71.
        const int pad = color <= 8 ? 80 + color : 71;
        // The part's own colour blinks.
        const bool dark = color == current && !blinkOn(frameCount_, 2);
        stateNew_[size_t(pad)] = uint16_t(dark ? 0 : lpPartColor(color, 1));
    }
    stateNew_[69] = 3;
    stateNew_[99] = uint16_t(lpPartColor(current, 1));
}

void LaunchPad::displayMixerPage() {
    drawMeters();
    const bool mute = mode_ == kMutePage;
    for (int n = 0; n < 8; ++n) {
        // With the swapped order xorParts_ is 8, so column 3 at channelX_ 0 shows part 3 ^ 8 = 11.
        const int part = mixerPart(n);
        const bool lit = mute ? engine_.partRecord(part).muted != 0 : (engine_.solo & (1u << part)) != 0;
        stateNew_[size_t(101 + n)] = lit ? (mute ? 13 : 5) : 0;
    }
    // Sets the base colour first; the branches below then recolour the page's own button and the
    // solo warning.
    for (int control : {1, 2, 3, 4, 5, 6}) stateNew_[size_t(control)] = 1;
    if (mute) {
        stateNew_[2] = stateNew_[91] = stateNew_[92] = 13;
        if (engine_.solo != 0 && blinkOn(frameCount_, 2)) stateNew_[3] = 5;
    } else {
        stateNew_[3] = 5;
        stateNew_[91] = stateNew_[92] = 7;
    }
}

// The playing step is tested first and takes the brightest shade whether or not it holds a note.
// Otherwise the shown bar and the index select the step: bar 2, index 5 is slot 37. The clamp
// keeps a bar outside the part's range from reading past its steps.
int LaunchPad::seqLed(int index) const {
    const int current = engine_.curPart;
    const one_part_param& part = engine_.partRecord(current);
    const int page = engine_.curPage;
    const bool playingHere = engine_.transportRunning() && engine_.playingBar(current) == page &&
                             int(engine_.playingStep(current)) % 16 == index;
    if (playingHere) return lpPartColor(part.color, 0);
    const int slot = std::clamp(page, 0, kStepsPerPart / 16 - 1) * 16 + index;
    return part.notes[slot].on ? lpPartColor(part.color, 1) : 0;
}

void LaunchPad::displayBlock(int block) {
    const one_part_param& current = engine_.partRecord(engine_.curPart);
    const int mode = blockMode_[size_t(block)];
    for (int i = 0; i < 16; ++i) {
        const int pad = padOfBlock(block, i);
        const bool pressed = padsMidiData_[size_t(pad)].pressed;
        const one_part_param& part = engine_.partRecord(i);
        int value = 0;
        switch (mode) {
            case kMute:
                if (engine_.solo != 0) {
                    // While anything is soloed, the MUTE pads show the solo set instead of the
                    // mutes.
                    value = (engine_.solo & (1u << i)) ? lpPartColor(part.color, 1) : 0;
                } else {
                    value = part.muted ? 0 : lpPartColor(part.color, 1);
                    // A change waiting for the mute sync blinks.
                    const bool pending = (uint32_t(engine_.muteCommand) & (1u << i)) != 0;
                    if (engine_.globals.SMuteSyncMode != 0 && pending && !blinkOn(frameCount_, 2)) value = 0;
                }
                break;
            case kTrigger: value = lpPartColor(part.color, engine_.isPartSounds(i) ? 1 : 3); break;
            case kSeq: value = seqLed(i); break;
            case kKeys: {
                const int note = panel_ ? panel_->keysNote(i) : -1;
                // Without a panel the note is -1, and the panel reports values above 127 for pads
                // without a note, so the range is checked before the engine is asked.
                const bool sounds = note >= 0 && note <= 127 && engine_.isNoteSounds(note, engine_.curPart);
                value = lpPartColor(current.color, sounds ? 1 : 3);
                // An armed arpeggiator takes the pad's note instead of sounding it, so the press
                // itself has to light the pad.
                if (pressed && arpArmed()) value = 3;
                break;
            }
            case kChords: value = pressed ? 3 : lpPartColor(current.color, 3); break;
            case kJump: value = pressed ? 3 : seqLed(i); break;
            case kErase: value = pressed ? 4 : (engine_.isPartSounds(i) ? 6 : 7); break;
            // Slices are numbered from 1 and pads from 0.
            case kSlice: value = lpPartColor(current.color, engine_.isSliceSounds(i + 1, engine_.curPart) ? 1 : 3); break;
            default: break;
        }
        // The current part's pad flashes for a moment after a part change.
        if ((mode == kMute || mode == kTrigger) && i == engine_.curPart && frameCount_ < kPartChangeFrames)
            value = blinkOn(frameCount_, 1) ? 5 : 2;
        stateNew_[size_t(pad)] = uint16_t(value);
    }
}

void LaunchPad::displaySelector() {
    if (layout_ == 2 || layout_ == 4) {
        // Keyboard layouts: the sixteen buttons select parts.
        for (int b = 0; b < 8; ++b) stateNew_[size_t(1 + b)] = stateNew_[size_t(101 + b)] = 7;
        const int part = engine_.curPart;
        // Parts 0-7 are on 101-108 and parts 8-15 on 1-8: part 3 flashes 104 and part 10 flashes
        // 3.
        stateNew_[size_t(part < 8 ? 101 + part : part - 7)] = 4 | kFlashing;
        return;
    }
    const int playingPage = engine_.playingBar(engine_.curPart);
    for (int b = 0; b < 8; ++b) {
        int value = 0;
        if (selectorMode_ == kPadModeSelector) {
            // The selector shows the mode of block 0 only. The playing bar is marked on the same
            // buttons, with its own colour where it meets the selected mode.
            const bool selected = blockMode_[0] == kModeOfButton[b];
            value = selected ? 5 : 0;
            if (b == playingPage) value = selected ? 57 : 47;
        } else {
            // The first matching case wins. In a four-bar pattern that plays bar 1 while bar 0 is
            // shown, the buttons get 2, 45, 47, 47 and then dark.
            const bool playing = engine_.transportRunning() && b == playingPage, shown = b == engine_.curPage;
            if (playing && shown)
                value = 3;
            else if (playing)
                value = 45;
            else if (shown)
                value = 2;
            else if (b < engine_.patternParams.patternLength)
                value = 47;
        }
        stateNew_[size_t(101 + b)] = uint16_t(value);
    }
    // A jump waits for 108 (or the JUMP button) to resynchronise.
    if (jumpSyncMode() == 1) stateNew_[108] = blinkOn(frameCount_, 2) ? 5 : 0;
}

void LaunchPad::drawMeters() {
    // Selects which of the two peak sets to read; the clamp keeps the index valid whatever the
    // flag holds.
    const int half = std::clamp(int(engine_.partPeakValid), 0, 1);
    const int meters = engine_.globals.SMeters;
    for (int column = 0; column < 8; ++column) {
        const int part = mixerPart(column);
        const float peak = engine_.partPeaks[half][part];
        // The render thread keeps the sums; a frame reads whatever is there.
        const double sum = std::atomic_ref<double>(engine_.partRmsSums[part]).load(std::memory_order_relaxed);
        // The factor, about the square root of 2, lifts a sine's RMS to its peak level, so both
        // meters can share the steps of meterCount(). The max keeps a negative sum out of the
        // square root.
        const auto rms = float(std::sqrt(std::max(sum, 0.0) / 16384.0) * 1.414);
        if (meters == 1) {
            setLevelMeter(meterCount(rms), column);
            continue;
        }
        // Meter setting 1 shows RMS alone, 2 shows both and other values show the peak alone. The
        // peak goes first because setLevelMeter() writes all eight rows and would wipe the RMS
        // overlay.
        setLevelMeter(meterCount(peak), column);
        if (meters == 2) {
            // The RMS column over the peak column: its lit rows brighter.
            for (int row = 0; row <= meterCount(rms); ++row) stateNew_[size_t((row + 1) * 10 + column + 1)] = 3;
        }
    }
}

// Row 0 is the bottom row, LEDs 11-18. A count of -1 darkens the column, and 3 lights rows 0 to 3.
// Rows 0-3, 4-6 and 7 have different colours.
void LaunchPad::setLevelMeter(int count, int column) {
    for (int row = 0; row < 8; ++row) {
        int value = 0;
        if (row <= count) value = row == 7 ? 5 : (row <= 3 ? 37 : 13);
        stateNew_[size_t((row + 1) * 10 + column + 1)] = uint16_t(value);
    }
}

// Runs on each frame of the pads page, so holding an ERASE pad clears its part's steps one after
// another as the cursor passes them.
void LaunchPad::liveErase() {
    for (int block = 0; block < 4; ++block) {
        if (blockMode_[size_t(block)] != kErase) continue;
        for (int i = 0; i < 16; ++i) {
            if (!padsMidiData_[size_t(padOfBlock(block, i))].pressed) continue;
            one_part_param& part = engine_.partRecord(i);
            // The step under the playing cursor, rounded to the nearest; past
            // the part's last step it is the next bar's first.
            double whole = 0;
            const double fraction = std::modf(engine_.playingStep(i), &whole);
            // Position 7.6 gives step 8 and 7.5 stays at 7. At 15.7 the result is 16, which
            // reaches a lastStep of 16 and moves on to step 0 of the next bar, or of bar 0 after
            // the pattern's last.
            int step = int(whole) % 16 + (fraction > 0.5 ? 1 : 0);
            int page = engine_.playingBar(i);
            if (step >= part.lastStep) {
                step = 0;
                // The max avoids a division by zero when the pattern length is 0.
                page = (page + 1) % std::max(1, int(engine_.patternParams.patternLength));
            }
            const int slot = std::clamp(page, 0, kStepsPerPart / 16 - 1) * 16 + step;
            one_note& note = part.notes[slot];
            beginUndoSession(eraseUndoSession_);
            if (!note.on) continue;
            // The undo entry has to be taken before the note changes, or it would hold the erased
            // step.
            if (engine_.undoMan) engine_.undoMan->addUndoForNote(slot, i);
            // All changes to the note stay between the two busy marks; a newly cleared field
            // belongs inside them too.
            markStepBusy(note, true);
            note.on = false;
            note.vel = 0;
            note.shift = 0;
            std::fill(std::begin(note.midinote), std::end(note.midinote), int8_t(-1));
            markStepBusy(note, false);
        }
    }
}

// Sets the current bar only when the playing bar changes, so a bar chosen by hand stays shown
// until then. Resetting followedPage_ to -1 makes following take effect at once when it resumes.
void LaunchPad::followCursorInBackground() {
    // A shown front panel follows the playing bar itself.
    if (engine_.globals.SFollowCursor == 0 || (panel_ && !panel_->inBackground())) {
        followedPage_ = -1;
        return;
    }
    const int page = engine_.playingBar(engine_.curPart);
    if (page == followedPage_) return;
    followedPage_ = page;
    engine_.curPage = page;
}

void LaunchPad::followOnPanel() {
    if (!panel_) return;
    // The front panel shows its mixer with the faders and the mute and solo pages.
    const bool mixer = layout_ == 1 || mode_ == kMutePage || mode_ == kSoloPage;
    // The panel is called only on a change, not on each frame.
    if (mixer != mixerShown_) {
        mixerShown_ = mixer;
        panel_->openMixerPage(mixer);
    }
    // The range test relies on the mute, solo, volume, pan and send pages being numbered
    // consecutively, 1 to 5.
    const int cursor = mode_ >= kMutePage && mode_ <= kSendPage ? channelX_ : -1;
    if (cursor == shownCursor_) return;
    shownCursor_ = cursor;
    panel_->setLaunchpadCursor(cursor);
}

// state_ holds what was last sent, so a frame without changes sends nothing.
void LaunchPad::sendChangedLeds() {
    for (int control = 0; control < kControls; ++control) {
        if (stateNew_[size_t(control)] == state_[size_t(control)]) continue;
        // A flashing LED starts from dark.
        if ((stateNew_[size_t(control)] & 0x300) == kFlashing) setPad(control, 0);
        state_[size_t(control)] = stateNew_[size_t(control)];
        setPad(control, stateNew_[size_t(control)]);
    }
}

}  // namespace tonvaro
