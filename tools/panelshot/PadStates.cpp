/*
 * Turns a state name into a playing panel in one pad mode, ready to be drawn. A constant table
 * gives each name its mode, current part and held pad; the name list and the lookup both read that
 * table, so a new row is enough to add a state. The fixture is settled, given a pattern and
 * started before the mode and the touch are applied, and then runs on so that the picture shows
 * their effect.
 */
#include "tools/panelshot/PadStates.h"

#include <algorithm>

#include "engine/core/PartParameterNumbers.h"
#include "engine/core/QBDSP.h"
#include "panel/PadModes.h"
#include "platform/sg/Touch.h"
#include "plugin/ui/SKMainLayer.h"
#include "plugin/ui/SKPad.h"
#include "tools/panelshot/PanelFixture.h"

namespace tonvaro {

namespace {

struct PadShot {
    const char* name;
    int mode;
    int part;  // the current part
    int held;  // the pad a finger rests on, or -1
};
constexpr PadShot kStates[] = {
    {"pads-trigger", padmode::kTrigger, 5, 5}, {"pads-seq", padmode::kSeq, 2, -1},
    {"pads-mute", padmode::kMute, 0, -1},      {"pads-keys", padmode::kKeys, 1, 10},
    {"pads-chords", padmode::kChords, 1, 9},   {"pads-jump", padmode::kJump, 2, 6},
    {"pads-erase", padmode::kErase, 0, 1},     {"pads-slice", padmode::kSlice, 0, -1},
};

// Eight parts with steps of their own, each in its own colour: a beat, a
// bass line and chords.
void writePattern(QBDSP& engine) {
    // All 16 parts get a colour from 1 to 9, so part 8 has 9 and part 9 starts again at 1; only
    // the first eight get notes.
    for (int part = 0; part < 16; ++part) {
        engine.unsafeSetParameter(partParamAddress(part, kPartColor), float(1 + part % 9), 0);
        if (part >= 8) continue;
        one_part_param& record = engine.partRecord(part);
        for (int step = 0; step < 16; ++step) {
            // Part 0 plays steps 0, 4, 8 and 12, part 1 steps 4 and 12, part 2 the even steps. The
            // rest are staggered by part number: part 3 plays 2, 7 and 12.
            const bool on = part == 0 ? step % 4 == 0 : part == 1 ? step % 8 == 4 : part == 2 ? step % 2 == 0
                                                                                      : (step + part) % 5 == 0;
            if (!on) continue;
            one_note& note = record.notes[step];
            // Resets the step first, so fields not set below hold their defaults.
            note = one_note{};
            note.on = true;
            note.midinote[0] = int8_t(36 + part * 5);
            note.vel = 100;
            note.len = 1.0;
        }
    }
}

// The pointer is into the constant table, so it stays valid; null means an unknown name.
const PadShot* find(const std::string& name) {
    for (const PadShot& s : kStates)
        if (name == s.name) return &s;
    return nullptr;
}

}  // namespace

const std::vector<std::string>& padStateNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const PadShot& s : kStates) all.emplace_back(s.name);
        return all;
    }();
    return names;
}

bool isPadState(const std::string& state) { return find(state) != nullptr; }

std::unique_ptr<PanelFixture> padStateFixture(const std::string& name, double pixelScale) {
    const PadShot* state = find(name);
    if (!state) return nullptr;
    auto made = std::make_unique<PanelFixture>(pixelScale);
    PanelFixture& fixture = *made;
    fixture.settle();
    SKMainLayer& panel = fixture.panel();
    QBDSP& engine = *panel.qbdsp();
    writePattern(engine);
    engine.globals.SPadLabels = 1;
    engine.unsafeSetParameter(partParamAddress(3, kPartMute), 1, 0);
    engine.unsafeSetParameter(partParamAddress(6, kPartMute), 1, 0);
    if (!engine.transportRunning()) panel.transportButton(1);
    // 800 samples at 48 kHz last 1/60 s, one panel frame, so sound and picture advance together.
    for (int frame = 0; frame < 20; ++frame) {  // into the pattern's second beat
        fixture.renderAudio(800);
        fixture.advanceFrame();
    }
    panel.selectPart(state->part);
    panel.setPadMode(state->mode);
    if (state->held >= 0) {
        // The touch comes after the mode is set, so the pad answers in that mode. It lands on the
        // pad's own origin in scene coordinates and is never ended, which leaves the finger down
        // in the picture.
        const sg::Point at = panel.pad(state->held)->convertToScene({0, 0});
        panel.touchesBegan({sg::Touch(1, sg::TouchPhase::Began, at, at, 0)});
    }
    for (int frame = 0; frame < 20; ++frame) {  // the pads' fades settle
        fixture.renderAudio(800);
        fixture.advanceFrame();
    }
    return made;
}

}  // namespace tonvaro
