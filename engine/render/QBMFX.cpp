/*
 * Runs one selected effect over a stereo buffer in place, steered by an on switch and an X/Y
 * position. A type change goes through initEffect for constants, clearState for old audio and
 * setXY for values that follow the pad; a tempo change repeats the first and last of these,
 * because beat lengths depend on the tempo. The setters mostly write goals and coefficients, which
 * the type's own loop reads when process dispatches to it. Filters, rings and counters are shared
 * between types, so their contents mean something only for the current type.
 */
#include "engine/render/QBMFX.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/QBDSP.h"
#include "engine/render/EffectDsp.h"
#include "engine/render/SampleCount.h"
#include "engine/render/SilentBlock.h"

namespace tonvaro {

namespace {

// Delay lengths of types 1 and 2 in beats, chosen by X.
constexpr float kDelayFractions[8] = {1.0f, 0.75f, 0.5f, 0.33333334f, 0.25f, 0.125f, 0.0625f, 0.03125f};


}  // namespace

// These coefficients are set once here: the type 14 cases of initEffect and setXY tune only
// filter3 and filter4, so nothing there would supply them later.
QBMFX::QBMFX(QBDSP* engine) : engine(engine) {
    for (auto& section : clipFilters) {
        section.F = 0.4785f;
        section.D = 1.0f;
    }
}

// Switching off only drops the flag; active stays set so that process can still run the fade-out
// and then clear it. A repeated on is ignored, so holding the effect does not restart its loop or
// wipe its lines.
void QBMFX::setON(bool on) {
    if (!on) {
        effectOn = false;
        return;
    }
    if (effectOn) return;
    effectOn = true;
    active = true;
    switch (type) {
        case 5: startLooper(); break;
        case 6: startPitchLooper(); break;
        case 7: startVinyl(); break;
        case 8: case 9: case 22:
            clearState();
            beatRate = 1.0f;
            beatRateIndex = -1;
            break;
        default:
            // Types 1 to 4 get no clearing here, so a new press finds their delay lines and reverb
            // as the last one left them.
            if (type >= 10 && type <= 21) clearState();
            break;
    }
}

void QBMFX::setEffectType(int32_t newType) {
    if (newType == type) return;
    type = newType;
    // Dropping active and the gain ends the old type's fade at once, since its loop can no longer
    // be reached to finish it.
    active = false;
    onGain = 0.0f;
    initEffect();
    clearState();
    if (effectOn) {
        // setON returns early while the flag is set, so it is lowered first to make the new type's
        // start action run.
        effectOn = false;
        setON(true);
    }
    // Comes after initEffect because type 14 tunes its filters in setXY with the damping that
    // initEffect chose.
    setXY(X, Y);
}

// The lines are not cleared, so audio already in them survives a tempo change. X and Y were
// clamped when stored, so passing them again changes nothing but the values derived from tempo and
// rate.
void QBMFX::tempoChanged() {
    initEffect();
    setXY(X, Y);
}

// Converts beats to samples and adds the offset before the conversion to an integer. With a
// beatCoeff of 1, half a beat at 120 BPM and 48000 Hz is 48000 * 0.5 * 60 / 120 = 12000.
int32_t QBMFX::beatSamples(float beats, double offset) const {
    double tempo = engine->currentTempo;
    // Written as a negated comparison so that a NaN tempo leaves here along with zero and negative
    // ones, before the division; only the offset remains.
    if (!(tempo > 0.0)) return saturatingSampleCount(offset);
    return saturatingSampleCount(engine->patternParams.beatCoeff * (double(engine->kSAMPLERATE) * beats * 60.0) / tempo +
                           offset);
}

// Splits X into four equal steps giving 1 to 4. X = 0.5 gives 1.995, floored to 1, so 2; the
// factor 3.99 keeps X = 1 in the last step instead of opening a fifth.
int32_t QBMFX::exponentForX() const { return std::clamp(int32_t(std::floor(X * 3.99f)) + 1, 1, 4); }

// Sets what depends on the type and the sample rate but not on the pad. It also runs on a tempo
// change, so anything reset here is reset in the middle of playing too.
void QBMFX::initEffect() {
    const float K = engine->kSAMPLERATE_COEFF;
    const float perSample = engine->k1_SAMPLERATE;  // 1 / rate, 0 while the rate is unknown
    switch (type) {
        case 1:
            tuneFilter(filter1, std::min(0.81f * K, 1.0f), 2.01f);
            tuneFilter(filter2, 0.007f * K, 2.0f);
            lfoRate = 0.00002f * K;  // 0.96 Hz at any rate
            break;
        case 2:
            tuneFilter(filter1, std::min(0.4f * K, 1.0f), 2.0f);
            tuneFilter(filter2, 0.009f * K, 2.0f);
            break;
        case 4:
            reverb.setSampleRate(engine->kSAMPLERATE);
            reverb.setBandwidth(0.6f);
            reverb.setPredelay(10);
            tuneFilter(filter2, 0.008f * K, 2.0f);
            break;
        case 5: case 6:
            // A tempo change also passes through here, so a capture in progress is abandoned and
            // both indices start over.
            captureIndex = 0;
            historyIndex = 0;
            capturing = false;
            crossfade = false;
            break;
        case 7: {
            vinylTarget = vinylPosition = vinylBase = 0.0f;
            float g = 10.0f * perSample * K;
            filter1.D = 1.8f;
            filter1.F = g * (1.85f - 1.53f * g);
            filter3.D = filter4.D = 0.99f;  // the output DC blocker's pole
            break;
        }
        case 8: case 22:
            beatRate = 1.0f;
            beatRateIndex = -1;
            break;
        case 9:
            filterFrequency = 0.1f * K;
            filterDamping = 0.8f;
            tuneFilter(filter3, filterFrequency, filterDamping);
            tuneFilter(filter4, filterFrequency, filterDamping);
            sampleCounter = 0;
            beatRate = 1.0f;
            beatRateIndex = -1;
            break;
        case 10: case 11: case 12:
            sampleCounter = 0;  // the frequency glides on from where it was
            break;
        case 14: {
            float g = 500.0f * perSample * K;
            filterFrequency = g;
            // setXY leaves this damping alone for type 14 and reads it when it retunes filter3 and
            // filter4.
            filterDamping = 0.95f;
            filter3.F = filter4.F = g;
            filter3.D = filter4.D = 0.95f;
            sampleCounter = 0;
            break;
        }
        case 15: {
            float g = std::min(0.78f * K, 1.0f);
            tuneFilter(filter1, g, 2.0f);
            tuneFilter(filter2, g, 2.0f);
            break;
        }
        case 16: case 17: case 18: {
            float g = 500.0f * perSample * K;
            filter3.F = filter4.F = g * (1.85f - 1.53f * g);
            filter3.D = filter4.D = 1.8f;
            break;
        }
        case 19: case 20: case 21: {
            float g = 500.0f * perSample * K;
            filterFrequency = g;
            // Types 19 and 20 keep this value, while setXY lowers it to 1.5 for type 21.
            filterDamping = 2.0f;
            filter3.F = filter4.F = g;
            filter3.D = filter4.D = 2.0f;
            float lowCut = 400.0f * perSample * K;
            tuneFilter(filter1, lowCut, 2.0f);
            tuneFilter(filter2, lowCut, 2.0f);
            sampleCounter = 0;
            break;
        }
        default:
            break;
    }
}

// The pad gives 0..1; automation and MIDI may send anything, and a value
// outside would index tables or drive gains past their design.
void QBMFX::setXY(float x, float y) {
    // NaN needs its own test: both comparisons inside std::clamp fail for it, so it would come out
    // unchanged and the conversion to a table index in setDelayTarget would be undefined.
    X = std::isnan(x) ? 0.0f : std::clamp(x, 0.0f, 1.0f);
    Y = std::isnan(y) ? 0.0f : std::clamp(y, 0.0f, 1.0f);
    const float K = engine->kSAMPLERATE_COEFF;
    const float perSample = engine->k1_SAMPLERATE;
    switch (type) {
        case 1:
            setDelayTarget(1.0f);
            wetTarget = 0.75f * Y;
            feedbackTarget = 0.1f + 0.85f * Y;
            break;
        case 2:
            setDelayTarget(2.0f);
            wetTarget = 0.8f * Y;
            feedbackTarget = 0.995f * Y;
            break;
        case 3: {
            // The cube spreads the low end over most of the pad: before the K factor, X = 0 gives
            // 0.004, X = 0.5 gives 0.00725 and X = 1 gives 0.03.
            float g = std::min((0.026f * X * X * X + 0.004f) * K, 1.0f);
            tuneFilter(filter1, g, 1.8f);
            tuneFilter(filter2, g, 1.8f);
            wetTarget = 0.75f * Y;
            feedbackTarget = 0.9f * Y;
            // Half a beat minus 47 frames and three quarters plus 38, set at once.
            delayCurrent = float(kRingLength + 47 - beatSamples(0.5f));
            delay2 = float(kRingLength - beatSamples(0.75f, 38));
            break;
        }
        case 4:
            reverb.setDecay(0.965f * X);
            wetTarget = Y;
            tuneFilter(filter2, std::min((0.03f * X * X + 0.003f) * K, 1.0f), 1.8f);
            break;
        case 5: setLooperXY(); break;
        case 6: setPitchLooperXY(); break;
        case 7: setVinylXY(); break;
        case 8: case 22:
            wetTarget = Y;
            break;
        case 10: case 11: case 12:
            filterFrequencyTarget = std::min((0.499f * X * X * X + 0.001f) * K, 0.5f);
            // Damping falls from 2 at Y = 0 to 0.06 at Y = 1 and never reaches zero, which bounds
            // the resonance. The square root brings it in early: Y = 0.25 already gives 1.03.
            filterDamping = 2.0f * (1.0f - 0.97f * std::sqrt(Y));
            break;
        case 13:
            // The added 1 keeps the period at one sample or more, so Y = 0 holds nothing. At 44100
            // Hz, Y = 0.5 gives 11 and Y = 1 gives 41; scaling by the rate keeps the hold time the
            // same elsewhere.
            decimatorPeriod = Y * Y * 40.0f * engine->kSAMPLERATE / 44100.0f + 1.0f;
            filterFrequencyTarget = std::min((0.499f * X * X * X + 0.001f) * K, 1.0f);
            filterDamping = 1.8f;
            break;
        case 14: {
            filterFrequency = std::min(K * X, 1.0f);  // the tone
            drive = 2.0f * Y + 2.666f;
            // Cubing the scaled tone keeps the cutoff low for most of the range; a full tone adds
            // about 0.25 to the small floor of 300 * perSample.
            float t = 0.63f * filterFrequency;
            float g = std::min(K * (300.0f * perSample + t * t * t), 1.0f);
            tuneFilter(filter3, g, filterDamping);
            tuneFilter(filter4, g, filterDamping);
            break;
        }
        case 15: {
            // Below X = 0.3 the rate stops falling, so the LFO never stands still at the pad's
            // edge.
            float rate = std::max(X, 0.3f);
            lfoRate = rate * rate * rate * 9.0f / 48000.0f;
            depthTarget = 200.0f * X * Y * Y * Y * Y + 50.0f;
            // The wet goal reaches its maximum of 0.5 at Y = 0.5. Above that Y only deepens the
            // sweep, whose fourth power has barely begun: at X = 1 the depth is 62.5 at Y = 0.5
            // and 250 at Y = 1.
            wetTarget = std::clamp(2.0f * Y, -1.0f, 1.0f) * 0.5f;
            break;
        }
        case 16: case 17:
            lfoRate = (12.0f * std::pow(X, 5.0f) + 0.12f) * perSample;
            // Depth shrinks as the rate grows, from 84 at X = 0 to 14 at X = 1, so fast sweeps are
            // also narrow ones.
            depthTarget = 84.0f - 70.0f * X * X;
            feedback = 0.73f;
            wetTarget = 0.9f * Y * Y;
            break;
        case 18: {
            feedback = 0.77f;
            // Written straight to wet, not to wetTarget as in the neighbouring types, because the
            // mix is the same everywhere on this pad.
            wet = 0.5f;
            double distance = std::sqrt(double(X) * X + 0.64 * double(Y) * Y);
            // The fifth root climbs steeply near the origin and then flattens: X = 0.1 with Y = 0
            // already gives about 354, while X = 1 gives about 560.
            depthTarget = float(586.0 * std::pow(double(0.8f) * distance, 0.2));
            break;
        }
        case 19: case 20:
            lfoRate = (12.0f * std::pow(X, 5.0f) + 0.12f) * perSample;
            feedback = 0.5f;
            wetTarget = Y;
            break;
        case 21:
            filterFrequencyTarget = std::min((300.0f * perSample + 0.5f * X * X * X) * K, 1.0f);
            feedbackTarget = 0.85f * Y;
            filterDamping = 1.5f;
            // The wet goal drops from 1 to 0.5 while the feedback goal rises from 0 to 0.85.
            wetTarget = 1.0f - 0.5f * Y;
            break;
        default:
            break;
    }
}

// Stores the delay as the ring length less the delay, an offset that lands in the past once
// wrapped. X must be in 0..1 to index the table: X = 0.3 gives 2.397, so entry 2, half a beat.
// Type 2 passes a scale of 2 and so gets a whole beat there.
void QBMFX::setDelayTarget(float fractionScale) {
    int index = int(X * 7.99f);
    delayTarget = float(kRingLength - beatSamples(kDelayFractions[index] * fractionScale));
}

// Clears only what the current type uses, so type must already hold the new value. Types 8 and 22
// have nothing to clear.
void QBMFX::clearState() {
    switch (type) {
        case 1:
            clearFilter(filter1);
            clearFilter(filter2);
            lfoPhase = 0.0f;
            std::fill(std::begin(delayRingA), std::end(delayRingA), 0.0f);
            std::fill(std::begin(delayRingB), std::end(delayRingB), 0.0f);
            lfoRate = engine->kSAMPLERATE_COEFF * 0.00002f;
            break;
        case 2:
            clearFilter(filter1);
            clearFilter(filter2);
            std::fill(std::begin(delayRingA), std::end(delayRingA), 0.0f);
            break;
        case 3:
            clearFilter(filter1);
            clearFilter(filter2);
            std::fill(std::begin(delayRingA), std::end(delayRingA), 0.0f);
            std::fill(std::begin(delayRingB), std::end(delayRingB), 0.0f);
            break;
        case 4:
            reverb.resetState();
            break;
        case 5: case 6:
            captureIndex = 0;
            historyIndex = 0;
            std::fill(std::begin(historyRing), std::end(historyRing), Stereo32{});
            std::fill(std::begin(loopBuffer), std::end(loopBuffer), Stereo32{});
            break;
        case 7:
            vinylTarget = vinylPosition = vinylBase = 0.0f;
            std::fill(std::begin(historyRing), std::end(historyRing), Stereo32{});
            clearFilter(filter1);
            clearFilter(filter3);
            clearFilter(filter4);
            break;
        case 9: case 10: case 11: case 12:
            clearFilter(filter3);
            clearFilter(filter4);
            sampleCounter = 0;
            break;
        case 13:
            decimatorCountdown = 0.0f;
            clearFilter(filter3);
            clearFilter(filter4);
            break;
        case 14:
            for (auto& section : clipFilters) clearFilter(section);
            clearFilter(filter3);
            clearFilter(filter4);
            sampleCounter = 0;
            break;
        case 15:
            clearFilter(filter1);
            clearFilter(filter2);
            // Only the short line is wiped, not the whole ring as for types 1 to 3; this also runs
            // on each press.
            std::fill(delayRingA, delayRingA + kShortLineLength, 0.0f);
            break;
        case 16: case 17: case 18:
            std::fill(std::begin(flangerRing), std::end(flangerRing), Stereo32{});
            clearFilter(filter3);
            clearFilter(filter4);
            break;
        case 19: case 20: case 21:
            clearFilter(filter1);
            clearFilter(filter2);
            clearFilter(filter3);
            clearFilter(filter4);
            sampleCounter = 0;
            phaserFeedbackL = phaserFeedbackR = 0.0f;
            break;
        default:
            break;
    }
}

// The on-gain ramps to 1 while held and to 0 after a release, reaching its
// goal at the block's end; a faded-out effect is no longer active.
void QBMFX::process(Stereo32* buffer, int frames) {
    // Rejecting an empty block here also protects the division by frames below. An unknown type
    // leaves the buffer untouched.
    if (frames <= 0 || type < 1 || type >= kMfxTypeCount) return;
    // A frame that is not a number (or absurdly loud) would stay in the
    // effect's lines for good: it is silenced before anything reads it.
    for (int k = 0; k < frames; ++k) {
        buffer[k].left = effect_dsp::finiteInput(buffer[k].left);
        buffer[k].right = effect_dsp::finiteInput(buffer[k].right);
    }
    const float goal = effectOn ? 1.0f : 0.0f;
    const float gainStep = (goal - onGain) / float(frames);
    if (active || processesWhileInactive()) {
        // Nothing enters the lines at a gain of zero throughout, or from a silent bus.
        const bool silentIn = (onGain == 0.0f && gainStep == 0.0f) || allZero(&buffer[0].left, 2 * size_t(frames));
        // Comparing with the type, not a plain flag, keeps a rest noted for one effect from
        // skipping another. The buffer is not handed to passSilence, so the dry signal stays as it
        // is.
        if (silentIn && restingType == type) {
            passSilence(frames);
        } else {
            // No valid type equals -1, so the effect counts as awake until followSilence has
            // judged this block.
            restingType = -1;
            processType(buffer, frames, gainStep);
            followSilence(silentIn, frames);
        }
        // Stored only after processType, whose loops need the gain from the block's start.
        // Assigning the goal itself leaves no rounding error, so gainStep is exactly 0 in the next
        // steady block.
        onGain = goal;
    } else if (type == 5) {
        recordHistory(buffer, frames);
    }
    // A release ramps to zero within one block, so active falls at the end of that same block;
    // later blocks run only if processesWhileInactive allows it.
    if (!effectOn && onGain <= 0.0f) {
        onGain = 0.0f;
        active = false;
    }
}

// Types that share a loop are told apart inside it or by the parameters set earlier. A type
// without a case leaves the buffer dry.
void QBMFX::processType(Stereo32* buffer, int frames, float gainStep) {
    switch (type) {
        case 1: processStereoDelay(buffer, frames, gainStep); break;
        case 2: processTapeDelay(buffer, frames, gainStep); break;
        case 3: processHighPassDelay(buffer, frames, gainStep); break;
        case 4: processPlateReverb(buffer, frames, gainStep); break;
        case 5: processLooper(buffer, frames, gainStep); break;
        case 6: processPitchLooper(buffer, frames, gainStep); break;
        case 7: processVinyl(buffer, frames, gainStep); break;
        case 8: processSlicer(buffer, frames, gainStep); break;
        case 9: processSawFilter(buffer, frames, gainStep); break;
        case 10: case 11: case 12: processResonantFilter(buffer, frames, gainStep); break;
        case 13: processDecimator(buffer, frames, gainStep); break;
        case 14: processDistortion(buffer, frames, gainStep); break;
        case 15: processChorus(buffer, frames, gainStep); break;
        case 16: case 17: processFlanger(buffer, frames, gainStep); break;
        case 18: processFlangerXY(buffer, frames, gainStep); break;
        case 19: case 20: case 21: processPhaser(buffer, frames, gainStep); break;
        case 22: processAutoPan(buffer, frames, gainStep); break;
        default: break;
    }
}

}  // namespace tonvaro
