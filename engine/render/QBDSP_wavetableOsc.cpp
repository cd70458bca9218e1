#include <algorithm>
#include <cmath>

#include "engine/core/QBDSP.h"
#include "engine/render/OscillatorWaves.h"
#include "engine/store/SampleCache.h"

namespace tonvaro {

// The wavetable oscillator: oscillator 1's phase reads a wave of the part's
// table at a smoothed position between two neighbouring waves, from the
// band-limited level that suits the pitch, with a phase multiplier that
// plays the wave faster and holds its first value for the rest of the period.

namespace {

using namespace wave;

// The stored layout: each wave holds 18 levels of decreasing bandwidth,
// level l of 1024 >> min(l >> 1, 4) values starting at kLevelOffset[l].
constexpr int32_t kValuesPerWave = 4480;
constexpr int32_t kLevels = 18;
constexpr int32_t kLevelOffset[kLevels] = {0,    1024, 2048, 2560, 3072, 3328, 3584, 3712, 3840,
                                           3904, 3968, 4032, 4096, 4160, 4224, 4288, 4352, 4416};
constexpr float kPositionGlideRate = 0.3f;
constexpr float kMaxMultiplierBoost = 10.0f;
constexpr float kVolumeRise = 0.000001f;
constexpr float kFullVolume = 0.000039f;

// The waves the voice may read: its table's count, bounded by what its
// cache slot holds.
int32_t readableWaves(const one_voice& voice) {
    int64_t waves = voice.pcm.data ? voice.pcm.waves : 0;
    if (voice.sample && voice.sample->data == voice.pcm.data)
        waves = std::min<int64_t>(waves, std::max(voice.sample->length, 0) / kValuesPerWave);
    return int32_t(std::max<int64_t>(waves, 0));
}

// 1 + 10 × w³ for a "Osc Edit 2" value w.
float phaseMultiplier(float w) {
    const float x = unitClamp(w);
    return 1 + kMaxMultiplierBoost * x * x * x;
}

// The level for a tone: higher notes and larger multipliers take narrower levels.
int32_t levelFor(float multiplier, float tone) {
    const float level = std::trunc(multiplier - 10 + std::trunc((tone - 10) / 4));
    if (!(level > 0)) return 0;
    return level < float(kLevels - 1) ? int32_t(level) : kLevels - 1;
}

// The value of a level at a (multiplied) phase, interpolated.
float readLevel(const int16_t* wave, int32_t level, uint32_t phase) {
    const int32_t shift = std::min(level >> 1, 4);
    const uint32_t mask = 1023u >> shift;
    const uint32_t ph = phase >> shift;
    const int16_t* values = wave + kLevelOffset[level];
    const float a = values[(ph >> 16) & mask];
    const float b = values[((ph >> 16) + 1) & mask];
    return a + (b - a) * float(ph & 0xFFFF) * (1.0f / 65536.0f);
}

// The phase played at multiplier m: m times faster, held at the period's end.
uint32_t multipliedPhase(float m, uint32_t pos) {
    const float ph = m * float(pos & kPhaseMask);
    return ph < float(kPeriod) ? uint32_t(ph) : kPeriod;
}

}  // namespace

void QBDSP::renderWavetablePositionEnvelope(int part, uint32_t count) {
    if (wtposEnvRendered[part]) return;
    one_part_param& record = *currentPart;
    float* points = pwmEnv[part];
    renderEditPoints(points, record.xfm_current, record.XFM, kPositionGlideRate);
    const float last = float(std::max(readableWaves(*currentVoice), 1) - 1);
    for (uint32_t p = 0; p <= iEU; ++p) points[p] = unitClamp(points[p]) * last;
    float* positions = wtposEnvHiRes[part];
    forEachEnvelopeSample(points, 0, count, [positions](uint32_t s, float v) { positions[s] = v; });
    wtposEnvRendered[part] = true;
}

void QBDSP::renderWavetableOscillator(float* buffer, uint32_t count) {
    one_voice& voice = *currentVoice;
    one_osc_state& osc = *currentOsc;
    one_filter_state& smoothing = voice.fXFM_BP;
    const uint32_t from = firstSample(*this);
    const int32_t waves = readableWaves(voice);
    if (waves < 1) {
        if (from < count) std::fill(buffer + from, buffer + count, 0.0f);
        return;
    }
    const float* positions = wtposEnvHiRes[voice.part & 15];
    const float lastWave = float(waves - 1);
    if (smoothing.D12 == -1) {
        smoothing.D12 = 0;
        smoothing.LP = from < count ? std::clamp(positions[from], 0.0f, lastWave) : 0.0f;
    }
    // Only a table of two waves or more has a position to move between.
    const float maxPosition = waves > 1 ? float(waves) - 1.0001f : 0.0f;

    const one_part_param& part = *currentPart;
    float m = phaseMultiplier(part.pw_current);
    const float mStep = from < count ? (phaseMultiplier(part.PW) - m) / float(count - from) : 0.0f;
    osc.wavetable = std::clamp(osc.wavetable, 0, kLevels - 1);
    for (uint32_t s = from; s < count; ++s) {
        if ((osc.skip & kSpeedRefreshMask) == 0) osc.speed = phaseSpeed(kFRQ, oscillatorTone(*this, s));
        if (osc.periodCompleted) osc.wavetable = levelFor(m, oscillatorTone(*this, s));
        ++osc.skip;

        smoothing.HP = positions[s] - smoothing.D * smoothing.BP - smoothing.LP;
        smoothing.BP += smoothing.F * smoothing.HP;
        smoothing.LP += smoothing.F * smoothing.BP;
        const float position = std::isfinite(smoothing.LP) ? std::clamp(smoothing.LP, 0.0f, maxPosition) : 0.0f;

        const auto whole = int32_t(position);
        const int16_t* wave = voice.pcm.data + int64_t(whole) * kValuesPerWave;
        const int16_t* next = whole + 1 < waves ? wave + kValuesPerWave : wave;
        const uint32_t phase = multipliedPhase(m, osc.pos);
        const float a = readLevel(wave, osc.wavetable, phase);
        const float b = readLevel(next, osc.wavetable, phase);
        buffer[s] = osc.currentVol * (a + (b - a) * (position - float(whole)));

        advancePhase(osc);
        osc.currentVol = std::min(osc.currentVol + kVolumeRise, kFullVolume);
        m += mStep;
    }
}

}  // namespace tonvaro
