#pragma once

#include <cstdint>
#include <optional>

namespace tonvaro {

// What a MIDI controller learned to a panel function (a command code with
// bit 15 set) asks of the panel: a turn of the data knob, or a press and/or
// release of a button.
namespace learncode {
inline constexpr int32_t kStop = 0x8000, kPlay = 0x8001, kRecord = 0x8002, kTap = 0x8003;
inline constexpr int32_t kEnter = 0x8004, kExit = 0x8005, kMenuUp = 0x8006, kMenuDown = 0x8007;
inline constexpr int32_t kPartLeft = 0x8008, kPartRight = 0x8009, kShift = 0x800A;
inline constexpr int32_t kMutePads = 0x800B, kErasePads = 0x800C, kTriggerPads = 0x800D, kSeqPads = 0x800E;
inline constexpr int32_t kKeysPads = 0x800F, kChordsPads = 0x8010, kSlicePads = 0x8011, kJumpPads = 0x8012;
inline constexpr int32_t kDataKnob = 0x8013;
inline constexpr int32_t kWaveType = 0x8014, kFilterType = 0x8015, kModType = 0x8016, kInsertType = 0x8017;
inline constexpr int32_t kUndo = 0x8018;
// The SOLO button of a part's mixer strip: kSolo + part.
inline constexpr int32_t kSolo = 0x8240;
}  // namespace learncode

struct LearnedPanelAction {
    enum class Kind { None, DataKnobAbsolute, DataKnobRelative, Button };
    Kind kind = Kind::None;
    int32_t value = 0;    // the data knob's absolute value or relative step count
    bool press = false;   // Button: press it, then
    bool release = false; // release it
    bool operator==(const LearnedPanelAction&) const = default;
};

// `value` the controller value 0..127, `kind` the controller's learned kind
// (0 absolute, 1 offset around 64, 2 two's complement). With `learnButtons`
// every controller message is a full press and release; without it the
// controller is a held switch (64..127 down, 0..63 up). The four screen
// navigation buttons are always let go after a press.
LearnedPanelAction learnedPanelAction(int32_t code, int32_t value, int32_t kind, bool learnButtons);

// The part of a SOLO code, or none for other codes.
std::optional<int32_t> soloPartOfCode(int32_t code);

// Whether a turn of the data knob is dropped: a MIDI encoder's turns
// (`limitMenus`) do nothing while no list, step editor or song editor shows.
bool dataKnobTurnDropped(bool limitMenus, int selectionMode, bool stepEditor, bool songEditor);

// Carries out `action` on a build's data knob and on the button its code
// names (either may be missing). While the encoder turns the data knob the
// screen's `limitMenus` is set, so that its lists stop at their ends.
template <typename Knob, typename Button>
void performLearnedPanelAction(const LearnedPanelAction& action, Knob* dataKnob, Button* button,
                               bool* limitMenus = nullptr) {
    struct Limit {
        bool* flag;
        explicit Limit(bool* f) : flag(f) { if (flag) *flag = true; }
        ~Limit() { if (flag) *flag = false; }
    };
    switch (action.kind) {
        case LearnedPanelAction::Kind::DataKnobAbsolute:
            if (dataKnob) {
                const Limit limit(limitMenus);
                dataKnob->midiInputEndless(action.value);
            }
            break;
        case LearnedPanelAction::Kind::DataKnobRelative:
            if (dataKnob) {
                const Limit limit(limitMenus);
                dataKnob->midiInputEndlessRelative(action.value);
            }
            break;
        case LearnedPanelAction::Kind::Button:
            if (!button) break;
            if (action.press) button->performTouch();
            if (action.release) button->releaseTouch();
            break;
        case LearnedPanelAction::Kind::None: break;
    }
}

}  // namespace tonvaro
