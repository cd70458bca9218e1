#pragma once

#include <cstdint>

#include "engine/core/AddressSpace.h"
#include "engine/core/PartParameterNumbers.h"
#include "panel/LearnedPanelFunction.h"

namespace tonvaro {

// Binds a mixer channel strip's controls to `part`: pan, send, level and mute
// act on the part's parameters (on the global numbers when `part` is no
// part), every control reports its part's MIDI learn code, and the SOLO and
// MUTE buttons carry the part in their tags.
template <class Knob, class Fader, class Button>
void bindChannelControls(int32_t part, Knob& pan, Knob& send, Fader& fader, Button& mute, Button& solo) {
    constexpr int32_t kParts = 16;
    const int32_t base = part >= 0 && part < kParts ? 64 * part : 0;
    pan.parameter = base + kPartPan;
    send.parameter = base + kPartSend;
    fader.parameter = base + kPartLevel;
    mute.parameter = base + kPartMute;
    pan.midiLearnCode = int32_t(kPanAliases) + part;
    send.midiLearnCode = int32_t(kSendAliases) + part;
    fader.midiLearnCode = int32_t(kLevelAliases) + part;
    mute.midiLearnCode = int32_t(kMuteAliases) + part;
    solo.midiLearnCode = learncode::kSolo + part;
    solo.tag = part;
    mute.tag = part;
}

}  // namespace tonvaro
