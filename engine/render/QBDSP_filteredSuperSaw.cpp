#include "engine/core/QBDSP.h"
#include "engine/render/OscillatorWaves.h"
#include "engine/render/SuperSawOscillator.h"
#include "engine/render/VoiceFilter.h"

namespace tonvaro {

// Two summed oscillators, the first a super-saw, through the voice filter in
// one loop. The super-saw's high-pass and the filter are each a serial
// recurrence; run one after the other their latencies add up, in one loop
// they overlap. Oscillator 2 does not depend on oscillator 1, so it renders
// first; every sample is computed as the separate passes compute it.

namespace {

struct SuperSawMix {
    wave::SuperSaw saw;
    float g1, g2;
    const float* second;

    float operator()(uint32_t s) { return saw(s) * g1 + g2 * second[s]; }
};

}  // namespace

void QBDSP::renderFilteredSuperSaw(uint32_t count) {
    selectOscillator(1);
    renderOscillator(osc2buf, count);
    selectOscillator(0);
    SuperSawMix mix{wave::SuperSaw(*this, *currentOsc, *currentOscSetup), currentOscSetup1->gain,
                    currentOscSetup2->gain, osc2buf};
    if (voicefilter::filters(*this)) {
        voicefilter::apply(*this, mix, voicemix, count).saw.finish();
        return;
    }
    for (uint32_t s = wave::firstSample(*this); s < count; ++s) voicemix[s] = mix(s);
    mix.saw.finish();
}

}  // namespace tonvaro
