/*
 * Works out what the pads, mode buttons, small lights and labels show, from the engine, the shared
 * pad logic and the panel's view state. The public functions take const references and return
 * fresh arrays, leaving the drawing to the panel. The pad mode decides what a light stands for,
 * such as a sounding part, a step that is on or a playing note. Pads blink by following the frame
 * counter, whereas mode buttons only carry a blink mode and mask.
 */
#include "panel/PadLights.h"

#include <algorithm>
#include <cctype>

#include "engine/core/PartParameterNumbers.h"
#include "engine/core/QBDSP.h"
#include "panel/ChordName.h"
#include "panel/MuteCommand.h"
#include "panel/NameTables.h"
#include "panel/PadPress.h"
#include "panel/PartLabels.h"

namespace tonvaro {

namespace {

using namespace padmode;

constexpr int kEditColor = 2, kJumpColor = 9;
constexpr int kFast = 1, kSlow = 2;

bool blinkPhase(const PadView& view) {
    // Bit 3 flips every 8 frames, so a full blink takes 16 frames, about 0.27 seconds at 60 a
    // second.
    return (view.frameCount & 8) != 0;
}

// The clamp keeps the step inside 0..127, as it indexes the part's notes. Pad 5 on page 2 is step
// 37.
int pageStep(const QBDSP& e, int pad) { return pad + 16 * std::clamp(int(e.curPage), 0, 7); }

void blink(ButtonLight& light, int mode) {
    light.blinkMode = mode;
    light.blinkMask = 1;
}

bool stepHolds(const one_note& step, int32_t note) {
    return step.on && std::find(std::begin(step.midinote), std::end(step.midinote), note) != std::end(step.midinote);
}

}  // namespace

std::array<PadFace, kPadCount> padFaces(const PadPress& pads, const PadView& view) {
    const QBDSP& e = pads.engine();
    const int32_t cur = e.curPart;
    const one_part_param& current = e.partRecord(cur);
    const one_note& edited = current.notes[pads.editStep()];
    std::array<PadFace, kPadCount> faces{};
    for (int i = 0; i < kPadCount; ++i) {
        PadFace& face = faces[size_t(i)];
        const bool pressed = pads.pad(i).pressed;
        face.color = current.color;
        switch (pads.padMode()) {
            case kMute: {
                face.color = e.partRecord(i).color;
                const uint32_t solo = e.solo;
                // While any part is soloed the mute flags do not show: a solo value of 0b0101
                // lights pads 0 and 2 and no others.
                face.lit = solo != 0 ? (solo >> i & 1) != 0 : e.partRecord(i).muted == 0;
                const bool pending = (pendingMuteParts(e) >> i & 1) != 0;
                // With mute sync on, a request can stay pending, so the pad swings between its
                // present state and the opposite one until the request is gone.
                if (e.globals.SMuteSyncMode != 0 && pending && blinkPhase(view)) face.lit = !face.lit;
                break;
            }
            case kTrigger:
                face.color = e.partRecord(i).color;
                face.lit = pressed || e.isPartSounds(i);
                break;
            case kSeq:
                face.lit = current.notes[pageStep(e, i)].on;
                // Replaces the whole face, so the edited step's pad is lit in the edit colour even
                // when the step is off.
                if (view.stepEditorOpen && i == (pads.editStep() & 15)) face = {kEditColor, true};
                break;
            case kKeys: {
                const int32_t note = pads.keyNoteForPad(i);
                face.lit = view.stepEditorOpen ? stepHolds(edited, note) : e.isNoteSounds(note, cur);
                break;
            }
            case kChords: face.lit = pressed; break;
            case kJump:
                if (pressed) face.color = kJumpColor;
                face.lit = pressed || current.notes[pageStep(e, i)].on;
                break;
            case kErase: face = {kEditColor, pressed}; break;
            case kSlice:
                // Slices count from 1 here, so pad 0 stands for slice 1 and a step whose slice is
                // 0 matches no pad.
                face.lit = view.stepEditorOpen ? edited.on && edited.slice == i + 1 : e.isSliceSounds(i + 1, cur);
                break;
            default: break;
        }
    }
    return faces;
}

std::array<ButtonLight, 8> modeButtonLights(const PadPress& pads, const PadView& view) {
    const QBDSP& e = pads.engine();
    std::array<ButtonLight, 8> lights{};
    const int mode = pads.padMode();
    for (size_t b = 0; b < kButtonModes.size(); ++b) {
        if (kButtonModes[b] != mode) continue;
        ButtonLight& light = lights[b];
        light.value = 1;
        const bool editorBlinks = mode == kSeq || mode == kKeys || mode == kChords || mode == kSlice;
        if (mode == kSlice && pads.sliceEditorOpen()) blink(light, kFast);
        // Written after the slice editor's fast blink, so the slow blink wins when both editors
        // are open.
        if (editorBlinks && view.stepEditorOpen) blink(light, kSlow);
    }
    // These are positions in kButtonModes, not mode numbers: kJump is mode 6 but stands at
    // position 5.
    constexpr size_t kMuteButton = 0, kJumpButton = 5;
    // Applies in every pad mode. The light's value stays as the loop left it, so outside mute mode
    // the button blinks with value 0.
    if (e.solo != 0 && lights[kMuteButton].blinkMode == 0) blink(lights[kMuteButton], kFast);
    if (pads.jumpSyncMode() == 1) blink(lights[kJumpButton], kFast);
    return lights;
}

std::array<bool, kPadCount> padCursors(const PadPress& pads, const PadView& view) {
    const QBDSP& e = pads.engine();
    std::array<bool, kPadCount> cursors{};
    const int mode = pads.padMode();
    if (view.stepEditorOpen && mode == kSeq) {
        const int step = pads.editStep();
        // Runs against blinkPhase, so the light is on for the first 8 frames. On any other page no
        // cursor shows, and the early return keeps the play cursor out of step editing.
        if (step / 16 == e.curPage) cursors[size_t(step & 15)] = !blinkPhase(view);
        return cursors;
    }
    if (mode == kMute || mode == kErase) {
        for (int i = 0; i < kPadCount; ++i) cursors[size_t(i)] = e.isPartSounds(i);
    } else if ((mode == kSeq || mode == kJump) && e.playMode != 0) {
        const one_part_param& part = e.partRecord(e.curPart);
        if (e.timelineBeatCursor < 0) {
            cursors[0] = e.curPage == 0;  // before the timeline starts: step 0 of bar 0
        } else if (int64_t(part.cursor_page) == e.curPage) {
            // The cursor's low four bits pick the pad inside the page that shows: cursor 21 lights
            // pad 5.
            cursors[size_t(int(part.cursor) & 15)] = true;
        }
    } else if (mode == kSlice && pads.sliceEditorOpen()) {
        cursors[size_t(pads.curSlice() & 15)] = blinkPhase(view);
    }
    return cursors;
}

std::optional<std::array<std::string, kPadCount>> keyLabels(const PadPress& pads) {
    const int mode = pads.padMode();
    if (!showsKeyLabels(mode)) return std::nullopt;
    const QBDSP& e = pads.engine();
    std::array<std::string, kPadCount> labels;
    const bool microtonal = e.getParameter(partParamAddress(e.curPart, kPartMicroScale)) > 0;
    for (int i = 0; i < kPadCount; ++i) {
        std::string& label = labels[size_t(i)];
        if (microtonal) {
            label = "---";
        } else if (mode == kKeys) {
            const int32_t note = pads.keyNoteForPad(i);
            // Note 60 reads "C 4", from 60 % 12 = 0 and 60 / 12 - 1 = 4. The range test comes
            // first because a negative note would give a negative remainder as the index.
            label = note < 0 || note > 127 ? "---" : noteNames()[size_t(note % 12)] + " " + std::to_string(note / 12 - 1);
        } else {
            label = nameChordForPad(e, i);
        }
    }
    return labels;
}

std::optional<std::array<std::string, kPadCount>> padLabels(const PadPress& pads) {
    const QBDSP& e = pads.engine();
    const int mode = pads.padMode();
    if (e.globals.SPadLabels == 0 || (mode != kMute && mode != kTrigger && mode != kErase)) return std::nullopt;
    std::array<std::string, kPadCount> labels;
    for (int i = 0; i < kPadCount; ++i) {
        std::string text = shortLabelForPart(e, i);
        // The lambda takes unsigned char because toupper is undefined for negative char values,
        // which bytes outside ASCII can be.
        if (e.globals.SSkinFont == 0)
            std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
        labels[size_t(i)] = std::move(text);
    }
    return labels;
}

}  // namespace tonvaro
