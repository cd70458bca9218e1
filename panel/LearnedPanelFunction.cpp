/*
 * Maps a learned controller message to a panel action without touching the panel;
 * performLearnedPanelAction() carries it out. The data knob's code is handled first, then codes
 * that name no button give an empty action.
 */
#include "panel/LearnedPanelFunction.h"

namespace tonvaro {

namespace {

constexpr int32_t kParts = 16;

bool isButtonCode(int32_t code) {
    // The data knob's code lies inside the button range and has to be left out.
    return (code >= learncode::kStop && code <= learncode::kUndo && code != learncode::kDataKnob) ||
           soloPartOfCode(code).has_value();
}

bool alwaysReleased(int32_t code) { return code >= learncode::kEnter && code <= learncode::kMenuDown; }

int32_t relativeSteps(int32_t value, int32_t kind) {
    switch (kind) {
        // 66 gives 2 steps, 60 gives -4.
        case 1: return value - 64;
        case 2: return value > 63 ? 128 - value : -value;
        default: return value;
    }
}

}  // namespace

std::optional<int32_t> soloPartOfCode(int32_t code) {
    if (code >= learncode::kSolo && code < learncode::kSolo + kParts) return code - learncode::kSolo;
    return std::nullopt;
}

LearnedPanelAction learnedPanelAction(int32_t code, int32_t value, int32_t kind, bool learnButtons) {
    using Kind = LearnedPanelAction::Kind;
    if (code == learncode::kDataKnob) {
        if (kind == 0) return {Kind::DataKnobAbsolute, value};
        return {Kind::DataKnobRelative, relativeSteps(value, kind)};
    }
    if (!isButtonCode(code)) return {};
    LearnedPanelAction action{Kind::Button};
    action.press = value > 63 || learnButtons;
    // With a held switch, Enter at 100 gives press and release, and the following 0 gives a second
    // release without a press.
    action.release = value < 64 || learnButtons || alwaysReleased(code);
    return action;
}

bool dataKnobTurnDropped(bool limitMenus, int selectionMode, bool stepEditor, bool songEditor) {
    return limitMenus && selectionMode == 0 && !stepEditor && !songEditor;
}

}  // namespace tonvaro
