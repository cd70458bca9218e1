#include "engine/render/QBSFX.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/QBDSP.h"

#include "engine/render/SampleCount.h"

namespace tonvaro {

namespace {

// The GVerb record's shape: the largest room its lines hold, the stereo
// spread of its diffusers, and the start values of the other settings.
constexpr float kMaxRoomSize = 150.0f;
constexpr float kSpread = 3.0f;
constexpr float kStartRoomSize = 50.0f;
constexpr float kStartRevTime = 1.5f;
constexpr float kStartDamping = 0.1f;
constexpr float kStartInputBandwidth = 0.75f;
constexpr float kStartEarlyLevel = 0.17782794f;
constexpr float kStartTailLevel = 0.31622776f;

std::unique_ptr<ty_gverb> makeGVerb(int32_t rate) {
    return std::make_unique<ty_gverb>(rate, kMaxRoomSize, kStartRoomSize, kStartRevTime, kStartDamping, kSpread,
                                      kStartInputBandwidth, kStartEarlyLevel, kStartTailLevel);
}


}  // namespace

QBSFX::QBSFX(QBDSP* engine) : gverb(makeGVerb(48000)), engine(engine) {}

void QBSFX::setEffectType(int32_t newType) {
    if (newType == type) return;
    type = newType;
    initEffect();
    clearState();
    setEdit(edit);
}

// Re-created whatever the type, so that a GVerb type chosen later runs with
// lines made for the rate in force, and so that no later call on the render
// thread has to allocate.
void QBSFX::sampleRateChanged() {
    int32_t rate = int32_t(engine->kSAMPLERATE);
    if (rate > 0 && rate != gverb->rate) gverb = makeGVerb(rate);
}

void QBSFX::tempoChanged() {
    initEffect();
    setEdit(edit);
}

int32_t QBSFX::beatSamples(float beats, double offset) const {
    double tempo = engine->currentTempo;
    if (!(tempo > 0.0)) return saturatingSampleCount(offset);
    float beatFraction = engine->kSAMPLERATE * 60.0f * beats;
    return saturatingSampleCount(engine->patternParams.beatCoeff * beatFraction / tempo + offset);
}

// The delays' lengths: a beat, half, three quarters, a quarter and an eighth
// of a beat, each trimmed by a few samples.
int32_t QBSFX::delaySamples() const {
    switch (type) {
        case 1: return beatSamples(1.0f) + 43;
        case 2: return beatSamples(0.5f, -16);
        case 3: return beatSamples(0.75f, -91);
        case 4: return beatSamples(0.25f, -16);
        default: return beatSamples(0.125f);
    }
}

void QBSFX::setGVerb(float roomSize, float revTime, float damping, float inputBandwidth, float earlyLevel,
                     float tailLevel) {
    gverb->setRoomSize(roomSize);
    gverb->setRevTime(revTime);
    gverb->setDamping(damping);
    gverb->setInputBandwidth(inputBandwidth);
    gverb->setEarlyLevel(earlyLevel);
    gverb->setTailLevel(tailLevel);
}

void QBSFX::initEffect() {
    switch (type) {
        case 1: case 2: case 3: case 4: case 5:
            delayOffset = kDelayRingLength - delaySamples();
            filter1.F = 0.8196131f;
            filter1.D = 1.21f;
            break;
        case 6:
            filter1.F = filter2.F = 0.8120891f;
            filter1.D = filter2.D = 1.22f;
            break;
        case 7:
            reverb.setSampleRate(engine->kSAMPLERATE);
            reverb.setBandwidth(0.6f);
            break;
        case 8: {
            setGVerb(9.5f, 10.0f, 0.994f, 0.8f, 0.1f, 1.0f);
            // A low-cut on the GVerb input, and the plate that thickens the room.
            float g = 55.0f * engine->k1_SAMPLERATE;
            filter1.D = 1.4f;
            filter1.F = g * (1.85f - 1.19f * g);
            reverb.setSampleRate(engine->kSAMPLERATE);
            reverb.setBandwidth(0.6f);
            reverb.setDecay(0.0668f);
            break;
        }
        case 9:
            setGVerb(50.0f, 2.0f, 0.15f, 0.75f, 0.17782794f, 0.31622776f);
            break;
        case 10:
            setGVerb(149.0f, 5.0f, 0.5f, 0.8f, 0.17782794f, 0.39810717f);
            break;
        case 11: case 12: {
            float g = 200.0f * engine->k1_SAMPLERATE;
            filter1.D = filter2.D = 1.6f;
            filter1.F = filter2.F = g * (1.85f - 1.36f * g);
            break;
        }
        default:
            break;
    }
}

// The edit is limited to 0..1: beyond it the feedback, reverb time and
// damping formulas give gains above 1 and the return would run away.
void QBSFX::setEdit(float value) {
    edit = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    const float e = edit;
    switch (type) {
        case 1: case 2: case 3: case 4: case 5:
            feedback = 0.95f * e;
            break;
        case 6: {
            float rate = std::max(e, 0.5f);
            lfoRate = rate * rate * rate * 5.0f / 48000.0f;
            lfoDepth = 100.0f;
            break;
        }
        case 7:
            reverb.setDecay(0.96f * e);
            break;
        case 8:
            gverb->setRoomSize(23.0f * e * e + 4.0f);
            break;
        case 9:
            gverb->setRevTime(2.0f * e * e + 1.0f);
            break;
        case 10:
            gverb->setDamping(float(0.5 - 0.4 * double(e) * double(e)));
            gverb->setRevTime(5.0f * e * e * e + 5.0f);
            break;
        case 11:
            lfoRate = (4.0f * std::pow(e, 5.0f) + 0.15f) * engine->k1_SAMPLERATE;
            lfoDepth = 84.0f - 65.0f * e * e * e;
            feedback = 0.55f + 0.3f * e;
            break;
        case 12:
            lfoRate = (4.0f * std::pow(e, 5.0f) + 0.15f) * engine->k1_SAMPLERATE;
            lfoDepth = 95.0f - 65.0f * e * e * e;
            feedback = 0.75f + 0.15f * e;
            break;
        default:
            break;
    }
}

void QBSFX::clearState() {
    switch (type) {
        case 1: case 2: case 3: case 4: case 5:
            clearFilter(filter1);
            std::fill(std::begin(delayRingA), std::end(delayRingA), 0.0f);
            std::fill(std::begin(delayRingB), std::end(delayRingB), 0.0f);
            break;
        case 6:
            clearFilter(filter1);
            clearFilter(filter2);
            std::fill(std::begin(delayRingA), std::end(delayRingA), 0.0f);
            break;
        case 7:
            reverb.resetState();
            break;
        case 8: case 9: case 10:
            gverb->flush();
            reverb.resetState();
            clearFilter(filter1);
            clearFilter(filter2);
            break;
        case 11: case 12:
            clearFilter(filter1);
            clearFilter(filter2);
            std::fill(std::begin(flangerRing), std::end(flangerRing), Stereo32{});
            break;
        default:
            break;
    }
}

void QBSFX::process(const float* send, Stereo32* out, int frames) { std::fill(out, out + frames, Stereo32{}); }

}  // namespace tonvaro
