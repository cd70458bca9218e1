#include "engine/render/QBSFX.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/QBDSP.h"
#include "engine/render/EffectDsp.h"
#include "engine/render/SampleCount.h"
#include "engine/render/SilentBlock.h"

namespace tonvaro {

using namespace effect_dsp;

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
    if (rate <= 0 || rate == gverb->rate) return;
    gverb = makeGVerb(rate);
    // The new record starts with the construction settings: a GVerb type in
    // use gets its own again at once.
    if (isGVerbType()) {
        initEffect();
        setEdit(edit);
    }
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

void QBSFX::process(const float* send, Stereo32* out, int frames) {
    if (frames <= 0) return;
    const bool silentIn = allZero(send, size_t(frames));
    if (silentIn && restingType == type) {
        passSilence(frames);
        std::fill(out, out + frames, Stereo32{});
        return;
    }
    restingType = -1;
    switch (type) {
        case 1: case 2: case 3: case 4: case 5: processDelay(send, out, frames); break;
        case 6: processChorus(send, out, frames); break;
        case 7: processPlate(send, out, frames); break;
        case 8: processRoom(send, out, frames); break;
        case 9: case 10: processGVerb(send, out, frames); break;
        case 11: case 12: processFlanger(send, out, frames); break;
        default: std::fill(out, out + frames, Stereo32{}); break;
    }
    followSilence(silentIn, out, frames);
}

void QBSFX::followSilence(bool silentIn, const Stereo32* out, int frames) {
    if (!silentIn || !allZero(&out[0].left, 2 * size_t(frames))) {
        silentFrames = 0;
        return;
    }
    silentFrames += frames;
    if (silentFrames < kFramesBetweenRestChecks) return;
    silentFrames = 0;
    if (restsInSilence()) restingType = type;
}

// The types whose state is their lines and filters alone; the swept ones
// (chorus, flangers) also run an LFO through silence and are left out.
bool QBSFX::restsInSilence() const {
    const auto filterAtRest = [](const one_filter_state& f) { return f.BP == 0.0f && f.LP == 0.0f; };
    switch (type) {
        case 1: case 2: case 3: case 4: case 5:
            return filterAtRest(filter1) && allZero(delayRingA, kDelayRingLength) &&
                   allZero(delayRingB, kDelayRingLength);
        case 7: return reverb.isSilent();
        case 8: return filterAtRest(filter1) && gverb && gverb->isSilent() && reverb.isSilent();
        case 9: case 10: return gverb && gverb->isSilent();
        default: return false;
    }
}

void QBSFX::passSilence(int frames) {
    switch (type) {
        case 1: case 2: case 3: case 4: case 5:
            filter1.HP = 0.0f;
            writeIndex = ((writeIndex & kDelayRingMask) + frames) & kDelayRingMask;
            break;
        case 7: reverb.passSilence(frames); break;
        case 8:
            filter1.HP = 0.0f;
            gverb->passSilence(frames);
            reverb.passSilence(frames);
            break;
        case 9: case 10: gverb->passSilence(frames); break;
        default: break;
    }
}

// A ping-pong pair: ring A carries the input and its filtered feedback, ring
// B repeats ring A's echo one delay later on the other side.
void QBSFX::processDelay(const float* send, Stereo32* out, int frames) {
    int32_t i = writeIndex & kDelayRingMask;
    for (int k = 0; k < frames; ++k) {
        delayRingA[i] = finiteInput(send[k]);
        const int32_t r = (delayOffset + i) & kDelayRingMask;
        const float b = delayRingB[r];
        const float a = delayRingA[r];
        delayRingB[i] = a;
        out[k] = {a + 0.09f * b, 0.5f * b + 0.18f * a};
        filterStep(filter1, b);
        delayRingA[i] -= filter1.LP * feedback;
        i = (i + 1) & kDelayRingMask;
    }
    writeIndex = i;
}

// Two taps swept in opposite directions by a triangle over the front of ring
// A, each low-passed into one side; the return is wet only.
void QBSFX::processChorus(const float* send, Stereo32* out, int frames) {
    for (int k = 0; k < frames; ++k) {
        const int32_t j = position & kShortLineMask;
        delayRingA[j] = finiteInput(send[k]);
        const float t = lfoDepth * triangle(lfoPhase);
        lfoPhase = wrapPhase(lfoPhase + lfoRate);
        filterStep(filter1, readFractional(delayRingA, kShortLineMask, double(j) + 512.0 + t));
        filterStep(filter2, readFractional(delayRingA, kShortLineMask, double(j) + 256.0 - t));
        out[k] = {filter1.LP, filter2.LP};
        position = (j + 1) & kShortLineMask;
    }
}

void QBSFX::processPlate(const float* send, Stereo32* out, int frames) {
    for (int k = 0; k < frames; ++k) out[k] = reverb.processReverb(0.6f * finiteInput(send[k]));
}

// A small GVerb room (its input low-cut) thickened by the plate, which takes
// the dry input and the room's output.
void QBSFX::processRoom(const float* send, Stereo32* out, int frames) {
    for (int k = 0; k < frames; ++k) {
        const float x = finiteInput(send[k]);
        filterStep(filter1, x);
        const Stereo32 room = gverb->process(filter1.HP);
        const Stereo32 plate = reverb.processReverb(float(0.8 * double(x) + 0.5 * (double(room.left) + room.right)));
        out[k] = {0.5f * plate.left + 0.5f * room.left, 0.5f * plate.right + 0.5f * room.right};
    }
}

void QBSFX::processGVerb(const float* send, Stereo32* out, int frames) {
    for (int k = 0; k < frames; ++k) out[k] = gverb->process(send[k]);
}

// A stereo line swept by a sine, each side in the opposite direction, with
// high-passed feedback added (Flanger +) or subtracted (Flanger −).
void QBSFX::processFlanger(const float* send, Stereo32* out, int frames) {
    const double offset = type == 11 ? 935.0 : 925.0;
    const float signedFeedback = type == 11 ? feedback : -feedback;
    for (int k = 0; k < frames; ++k) {
        const int32_t j = position & kShortLineMask;
        const float x = finiteInput(send[k]);
        flangerRing[j] = {x, x};
        const float sweep = lfoDepth * sineAt(lfoPhase);
        lfoPhase = wrapPhase(lfoPhase + lfoRate);
        const double base = double(j) + offset;
        const float left = readFractional(flangerRing, kShortLineMask, base + sweep).left;
        const float right = readFractional(flangerRing, kShortLineMask, base - sweep).right;
        out[k] = {left, right};
        filterStep(filter1, left);
        filterStep(filter2, right);
        flangerRing[j].left += filter1.HP * signedFeedback;
        flangerRing[j].right += filter2.HP * signedFeedback;
        position = (j + 1) & kShortLineMask;
    }
}

}  // namespace tonvaro
