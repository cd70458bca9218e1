#include <algorithm>
#include <cmath>

#include "engine/core/QBDSP.h"

namespace tonvaro {

// MIDI knob mode: a hardware knob whose position differs from the stored
// value must first reach (or cross) that value before it takes over, so the
// parameter never jumps. Bonds remember, per controller and channel, the
// address last driven, whether the knob has caught up and where it was.

namespace {

constexpr int32_t kMaxBonds = 256;
constexpr float kCatchDistance = 1.0f / 64.0f;

// The knob moved onto or across the stored value since its last message.
bool reachedStoredValue(float stored, float last, float now) {
    if (std::fabs(stored - now) < kCatchDistance) return true;
    return (now >= stored && last <= stored) || (now <= stored && last >= stored);
}

}  // namespace

bool QBDSP::midiKnobTakesOver(int32_t cc, int32_t channel, QBParam address, float stored, float value) {
    const int32_t count = std::clamp<int32_t>(midiBonds, 0, kMaxBonds);
    one_midicc_bond* bond = nullptr;
    for (int32_t b = 0; b < count && !bond; ++b) {
        if (midiBond[b].midiCC == cc && midiBond[b].midiChannel == channel) bond = &midiBond[b];
    }
    if (!bond) {
        // A new controller: a free bond, or once all are taken any one of them.
        if (count < kMaxBonds) {
            bond = &midiBond[count];
            bond->param = 0;
            midiBonds = count + 1;
        } else {
            bond = &midiBond[random.uniform(kMaxBonds - 1)];
        }
        bond->midiCC = uint8_t(cc);
        bond->midiChannel = uint8_t(channel);
        bond->caught = 0;
        bond->lastValue = value;
    }

    if (bond->param != address) {
        bond->param = uint16_t(address);
        bond->caught = 0;
    } else if (bond->caught) {
        bond->lastValue = value;
        return true;
    }
    if (reachedStoredValue(stored, bond->lastValue, value)) bond->caught = 1;
    bond->lastValue = value;
    return bond->caught != 0;
}

}  // namespace tonvaro
