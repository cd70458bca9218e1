#include <algorithm>
#include <cmath>

#include "engine/core/PartTypes.h"
#include "engine/core/QBDSP.h"
#include "engine/core/VoiceStages.h"
#include "engine/render/BankSoundStart.h"
#include "engine/render/QBMOD.h"
#include "engine/store/SampleCache.h"

namespace tonvaro {

// The set-up of a freshly reserved voice record: everything the voice
// renderer and the sources start from.

namespace {

constexpr int32_t kMasterEffectVinyl = 7;
constexpr uint32_t kResonantNoiseOsc = 9;
constexpr float kToneNotSet = -100.0f;
constexpr float kFullVelocityVolume = 0.5925f;

bool isInstrument(int32_t partType) { return (partType & kTypeGroupBits) == kBankInstrumentType; }
bool isKickGroup(int32_t partType) { return partType >= 0x100 && partType <= 0x1FF; }

// Floor division and a modulo that stays in 0..n-1 for negative distances.
int64_t floorDiv(int64_t a, int64_t n) { return a >= 0 ? a / n : -((-a + n - 1) / n); }
int64_t floorMod(int64_t a, int64_t n) { return ((a % n) + n) % n; }

void resetRecord(one_voice& voice, int32_t key, int32_t velocityByte, int32_t offset, int32_t part,
                 one_part_param& record, uint64_t serial) {
    voice.on = false;
    voice.armed = true;
    voice.start_registered = false;
    voice.noteEndOffset = -1;
    voice.noteEndType = kEndNone;
    voice.sampleStartOffset = voice.envelopeOffsetON = voice.envelopeOffsetOFF = -1;
    voice.note = key;
    voice.velocity = velocityByte;
    voice.serialNumber = serial;
    voice.part = part;
    voice.noteStartOffset = offset;
    voice.partParam = &record;
    voice.sample = record.sample;
    voice.pcm.data = nullptr;
    voice.pcm.pos = 0;
    voice.filter_current = record.filterCutoff;
    voice.BCHold = voice.BCDecimateCounter = 0;
}

// Semitones added to the note so that it sounds at the part's scale step:
// steps[index] + octave × period + root note.
float microtuneFor(const one_part_param& record, int32_t note) {
    const int32_t scale = record.microtonal;
    if (scale <= 0 || scale > QBDSP::microtonalsMax || scale > int32_t(std::size(QBDSP::microtonals))) return 0;
    const one_microtonal& s = QBDSP::microtonals[scale - 1];
    const int32_t n = s.stepCount;
    if (n <= 0 || n > int32_t(std::size(s.steps))) return 0;
    const int64_t distance = int64_t(note) - record.microrootkey;  // the root key is stored data
    const int64_t octave = floorDiv(distance, n);
    return s.steps[floorMod(distance, n)] - float(note) + float(octave) * s.period + float(record.microrootnote);
}

// Glide from the part's previous note: the pitch starts that many semitones
// away and reaches the note after 2 g² seconds.
void startGlide(one_voice& voice, one_part_param& record, int32_t note) {
    const float g = record.portamentoTime;
    voice.notePortamento = voice.portamentoSpeed = 0;
    if (g * g >= 0.0004f) {
        const float from = record.previousNote < 0 ? 0.0f : float(record.previousNote - note);
        voice.notePortamento = from;
        voice.portamentoSpeed = -from / (2 * g * g);
    }
    record.previousNote = note;
}

void resetOscillators(one_voice& voice, Random& random) {
    for (one_osc_state& osc : voice.osc) {
        osc.pos = osc.speed = 0;
        osc.integrator = 0;
        osc.tone_current = kToneNotSet;
        // Super-saw phases start spread at random, in the upper half of the word.
        for (uint32_t& phase : osc.superPos) phase = (uint32_t(random.random31()) & 0xFFFF) << 16;
        osc.skip = 0;
        osc.superBP = osc.superHP = osc.superLP = 0;
        osc.periodCompleted = true;
    }
}

void resetEnvelopes(one_voice& voice, const one_part_param& record) {
    one_adsr_state& adsr = voice.adsrEnv;
    adsr.ADSR = kAdsrAttack;
    adsr.time = adsr.value = 0;
    adsr.fadeInFlag = false;
    if (record.attack == 0) {
        adsr.value = 1;
        adsr.peak = 1 - record.sustain;
        adsr.ADSR = kAdsrDecay;
    }
    // The gate opens at once; the "Punch" insert effect acts only here, as an
    // attack boost of the gate.
    one_adsr_state& gate = voice.ampEnv;
    gate.ADSR = kGateOpen;
    gate.time = 0;
    gate.value = 1;
    gate.fadeInFlag = false;
    gate.peak = record.ifxON != 0 && record.ifxType == 0 ? record.ifxEdit * 2.6f : 0.0f;
}

// The sample source common to factory samples, instruments and own samples:
// an empty region (silence) until a source fills it.
void resetSampleSource(one_voice& voice, const one_part_param& record, int32_t reverseFlag) {
    one_pcm_state& pcm = voice.pcm;
    pcm.waves = 0;
    pcm.pos = pcm.sampleStart = pcm.sampleEnd = pcm.regionStart = pcm.regionEnd = 0;
    pcm.data = nullptr;  // the factory bank's frames: none while no bank is loaded
    pcm.speed = 0;
    pcm.sampleModes = 0;
    pcm.reverse = (record.sampleReverse != 0) != (reverseFlag != 0);
    pcm.pitch = 0;
    pcm.coeff = 1;
    pcm.gain = 1;
    pcm.currentVol = -1;
    if (isInstrument(record.partType)) pcm.reverse = 0;
}

// A region of a sample of `length` frames from a start and a length given
// as fractions (a slice's points or the edit knobs): it starts at 0.999 ×
// start and lasts 0.999 × length² + 0.001. Both fractions are held to 0..1,
// so stored slice points can never place playback outside the frames.
void setRegion(one_pcm_state& pcm, int32_t length, float start, float size) {
    auto fraction = [](float x) { return std::isfinite(x) ? std::clamp(x, 0.0f, 1.0f) : 0.0f; };
    const float a = fraction(start) * 0.999f;
    const float b = fraction(size) * fraction(size) * 0.999f + 0.001f;
    pcm.regionStart = int32_t(float(length) * a);
    pcm.regionEnd = int32_t(float(length) * std::min(a + b, 1.0f));
}

// The knob region: "Osc Edit 1" (with the modulator's edit at the first
// point) picks the start, "Osc Edit 2" the length.
void setKnobRegion(one_pcm_state& pcm, const one_part_param& record, int32_t length) {
    const float edit = record.partEdit1 + (record.modulator ? record.modulator->getOscEditAtPoint(0) : 0.0f);
    setRegion(pcm, length, edit, record.partEdit2);
}

// The part's own sample: a slice, the knob region or the whole sample,
// looping over that region, tuned to the tempo or from middle C.
void startOwnSample(QBDSP& engine, one_voice& voice, const one_part_param& record, int32_t key) {
    one_pcm_state& pcm = voice.pcm;
    const one_cached_sample& sample = *record.sample;
    const int32_t length = std::max(sample.length, 0);
    pcm.data = sample.data;
    pcm.sampleStart = 0;
    pcm.sampleEnd = length;

    const int32_t slice = key >> 8;
    const one_slice* sliced = slice >= 1 && slice <= 16 ? &record.slices[slice - 1] : nullptr;
    if (sliced) {
        setRegion(pcm, length, sliced->start, sliced->len);
    } else if (record.editKnobsMode != 0) {
        setKnobRegion(pcm, record, length);
    } else {
        pcm.regionStart = 0;
        pcm.regionEnd = length;
    }
    pcm.loopStart = pcm.regionStart;
    pcm.loopEnd = pcm.regionEnd;

    if (record.repitch != 0) {
        // Stretched to last 2^beats × beatCoeff beats at the current tempo.
        const double beatFrames = 60.0 * engine.patternParams.beatCoeff / engine.currentTempo * engine.kSAMPLERATE;
        const double target = std::exp2(double(record.beats)) * beatFrames;
        const bool measurable = length > 0 && target > 0 && std::isfinite(target);
        pcm.pitch = measurable ? float(12.0 * std::log2(double(length) / target)) : 0.0f;
        pcm.coeff = 32768;
    } else {
        pcm.coeff = engine.k1_SAMPLERATE_OVERSAMPLE * 65536.0f * float(sample.rate);
        pcm.pitch = float((key & 0x7F) - 60);
    }
    if (sliced && std::isfinite(sliced->pitch)) pcm.pitch += sliced->pitch;
    pcm.sampleModes = record.loop & 1;
}

// Where playback starts: reversed from the region's end (or its middle for
// flag 1), else from its start; a start inside the sample fades in.
void placeStart(one_voice& voice, int32_t reverseFlag) {
    one_pcm_state& pcm = voice.pcm;
    if (pcm.reverse) {
        pcm.pos = reverseFlag == 1 ? (pcm.regionStart + pcm.regionEnd) / 2 : pcm.regionEnd;
        voice.ampEnv.fadeInFlag = pcm.pos < pcm.sampleEnd;
    } else {
        pcm.pos = pcm.regionStart;
        voice.ampEnv.fadeInFlag = pcm.regionStart > pcm.sampleStart;
    }
}

void finishSampleSource(one_pcm_state& pcm) {
    pcm.tone_current = kToneNotSet;
    pcm.skip = 0;
    pcm.incr = 0;
}

void resetFilters(one_voice& voice, bool wavetable) {
    clearFilter(voice.noiseLP);
    clearFilter(voice.noiseHP);
    voice.noiseDecimate = 0;
    voice.noiseHold = 0;
    voice.filter = one_filter_state{};
    voice.fskip = 0;
    voice.DCFilter.D = 0.99f;
    voice.DCFilter.HP = 0;
    voice.noiseCounter = 255;
    if (wavetable) {
        // F glides the wavetable position; D12 = -1 marks it not yet set.
        voice.fXFM_BP = one_filter_state{.F = 0.0018483f, .D = 2.0f, .D12 = -1.0f};
    } else {
        voice.fXFM_BP = one_filter_state{.F = 0.168f, .D = 2.0f};
        std::fill(std::begin(voice.xfm_delay), std::end(voice.xfm_delay), 0.0f);
    }
}

// The second oscillator's resonant noise rings at the note's pitch.
void tuneResonantNoise(one_voice& voice, const one_part_param& record, int32_t note, float sampleRateCoeff) {
    const float w = std::clamp(sampleRateCoeff * 0.055f * std::exp2((record.pitch + float(note) - 64.0f) / 12.0f),
                               0.001f, 0.49f);
    const float e = 0.4f - 0.4f * record.partEdit1;
    const float q = std::min(2.0f * e * e, 2.0f - w);
    voice.noiseLP.F = w * (1.85f - 0.85f * q * w);
    voice.noiseLP.D = q;
}

float velocityVolume(int32_t velocityByte) {
    const float v = float(velocityByte) / 127.0f;
    return v * v * kFullVelocityVolume;
}

}  // namespace

int32_t QBDSP::startVoice(int32_t index, int32_t key, int32_t velocity, int32_t offset, int32_t part) {
    one_voice& voice = tavVoice[index];
    one_part_param& record = partRecord(part);
    const int32_t note = key & 0x7F;
    const int32_t velocityByte = std::min(velocity & 0xFF, 127);
    const int32_t reverseFlag = (velocity >> 8) & 0xFF;
    const int32_t type = record.partType;

    resetRecord(voice, key, velocityByte, std::max(offset, 0), part, record, serialNumber++);
    voice.microtune = microtuneFor(record, note);
    startGlide(voice, record, note);
    resetOscillators(voice, random);
    resetEnvelopes(voice, record);

    if ((type == kWavetablePartType || type == kSamplePartType) && !record.sample) {
        voice.armed = false;
        return -1;
    }
    if (type == kWavetablePartType) {
        voice.pcm.waves = record.sample->waves;
        voice.osc[0].currentVol = voice.osc[1].currentVol = 0;
        voice.pcm.data = record.sample->data;
    } else if (type >= 256) {
        resetSampleSource(voice, record, reverseFlag);
        if (type == kSamplePartType) startOwnSample(*this, voice, record, key);
        else if (sfbank) startBankSound(voice.pcm, record, key, *soundBank, k1_SAMPLERATE_OVERSAMPLE);
        if (!isInstrument(type)) placeStart(voice, reverseFlag);
        finishSampleSource(voice.pcm);
    }

    const bool vinylTakesThePart =
        patternParams.mfxType == kMasterEffectVinyl && patternParams.mfxIsOn > 0 && record.mfxON != 0;
    if (isKickGroup(type) && !vinylTakesThePart) {
        kickAmplitude = voice.pcm.gain * record.partGain;
        kickWas = true;
    }

    resetFilters(voice, type == kWavetablePartType);
    if (record.oscSetup[1].type == kResonantNoiseOsc) tuneResonantNoise(voice, record, note, kSAMPLERATE_COEFF);
    voice.volume = velocityVolume(velocityByte);
    voice.on = true;
    return index;
}

}  // namespace tonvaro
