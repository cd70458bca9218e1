#pragma once

#include <cstdint>

namespace tonvaro {

// Binds a mixer channel strip's controls to `part`: pan, send, level and mute
// act on the part's parameters (on the global numbers when `part` is no
// part), every control reports its part's MIDI learn code, and the SOLO and
// MUTE buttons carry the part in their tags.
template <class Knob, class Fader, class Button>
void bindChannelControls(int32_t part, Knob& pan, Knob& send, Fader& fader, Button& mute, Button& solo) {
    constexpr int32_t kParts = 16;
    constexpr int32_t kLevel = 5, kPan = 6, kSend = 23, kMute = 27;
    constexpr int32_t kPanCode = 0x8200, kSendCode = 0x8210, kLevelCode = 0x8220, kMuteCode = 0x8230,
                      kSoloCode = 0x8240;
    const int32_t base = part >= 0 && part < kParts ? 64 * part : 0;
    pan.parameter = base + kPan;
    send.parameter = base + kSend;
    fader.parameter = base + kLevel;
    mute.parameter = base + kMute;
    pan.midiLearnCode = kPanCode + part;
    send.midiLearnCode = kSendCode + part;
    fader.midiLearnCode = kLevelCode + part;
    mute.midiLearnCode = kMuteCode + part;
    solo.midiLearnCode = kSoloCode + part;
    solo.tag = part;
    mute.tag = part;
}

}  // namespace tonvaro
