#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/QBDSP.h"
#include "engine/core/VoiceStages.h"
#include "engine/render/OscillatorWaves.h"
#include "engine/render/QBMOD.h"
#include "engine/render/VectorClones.h"
#include "engine/store/SampleCache.h"

namespace tonvaro {

// The sample player: 16-bit frames read at a 16.16 fixed-point position
// (`pos` and its fraction `incr`), forward or backward, one-shot or looping,
// with the region knobs' one-stretch cross-fade, the sample-rate reducer and
// a DC blocker for very short loops.

namespace {

using wave::unitClamp;

constexpr float kLevelScale = 0.000039f * 2.0f;  // a 16-bit frame at unit gain to about ±2.56
constexpr float kOutputLimit = 2.58f;
constexpr float kDriveScale = 5.0f;
constexpr float kReducerHold = 80.0f;  // oversampled samples each value is held at full reduction, at 44.1 kHz
constexpr int32_t kShortLoopFrames = 999;
constexpr uint32_t kMaxSpeed = 1u << 30;  // 16384 frames per sample: bounded even at absurd pitches
constexpr uint32_t kFractionMask = 0xFFFF;
constexpr int32_t kLastPlainKey = 255;  // keys above carry a slice number
constexpr uint32_t kRunLimit = wave::kSpeedRefreshMask + 1;  // samples at one speed

// The frames the voice may read, [first, end). The pcm state's bounds come
// partly from stored data (slice points, bank loop points), so every read
// goes through at(), which gives silence outside them.
struct Frames {
    const int16_t* data = nullptr;
    int64_t first = 0, end = 0;
    int32_t at(int64_t k) const { return k >= first && k < end ? data[k] : 0; }
};

// The sample's frames; a cache slot's own length bounds them too.
Frames readableFrames(const one_voice& voice) {
    const one_pcm_state& pcm = voice.pcm;
    Frames f{pcm.data, std::max(pcm.sampleStart, 0), pcm.sampleEnd};
    if (voice.sample && voice.sample->data == pcm.data) f.end = std::min<int64_t>(f.end, voice.sample->length);
    if (!pcm.data || f.end < f.first) f.end = f.first;
    return f;
}

// Holds the position, region and loop inside the frames. An empty or
// inverted loop plays the region instead.
void keepInside(one_pcm_state& pcm, const Frames& f) {
    const auto inside = [&f](int32_t& x) { x = int32_t(std::clamp<int64_t>(x, f.first, f.end)); };
    pcm.sampleStart = int32_t(f.first);
    pcm.sampleEnd = int32_t(f.end);
    inside(pcm.regionStart);
    inside(pcm.regionEnd);
    inside(pcm.loopStart);
    inside(pcm.loopEnd);
    inside(pcm.pos);
    if (pcm.regionEnd < pcm.regionStart) pcm.regionEnd = pcm.regionStart;
    if (pcm.loopEnd <= pcm.loopStart) {
        pcm.loopStart = pcm.regionStart;
        pcm.loopEnd = pcm.regionEnd;
    }
    pcm.incr &= kFractionMask;
}

// v + floor((w - v) × fraction / 65536) for the frame at k and its neighbour.
int32_t interpolate(const Frames& f, int64_t k, int64_t neighbour, uint32_t incr) {
    const int32_t v = f.at(k);
    return v + int32_t((int64_t(f.at(neighbour) - v) * int64_t(incr)) >> 16);
}

uint32_t sampleSpeed(float coeff, float semitones) {
    const float speed = coeff * std::exp2(semitones * (1.0f / 12.0f));
    if (!(speed > 0)) return 0;
    return speed < float(kMaxSpeed) ? uint32_t(speed) : kMaxSpeed;
}

// The whole frames a head moves by in one sample; the fraction stays in incr.
int64_t stepFrames(uint32_t& incr, uint32_t speed) {
    const uint64_t step = uint64_t(incr) + speed;
    incr = uint32_t(step & kFractionMask);
    return int64_t(step >> 16);
}

// A one-shot past its region: the gate fades the voice out.
void requestNoteEnd(one_voice& voice) {
    if (voice.ampEnv.ADSR != kGateOpen) return;
    voice.ampEnv.ADSR = kGateFadeRequested;
    voice.noteEndOffset = voice.noteStartOffset;
}

// A head past the sample's end: silence from here on.
void stopPlayback(one_pcm_state& pcm) {
    pcm.gain = pcm.currentVol = 0;
    pcm.speed = pcm.incr = 0;
}

// What follows the read value: the level with its ramp, the reducer and the
// short-loop DC blocker.
struct OutputStage {
    one_voice& voice;
    float level, levelStep;
    bool reducing;
    float reduction, reductionStep, reducerScale;
    bool dcBlocking;

    float operator()(int32_t value) {
        float out = std::clamp(level * float(value), -kOutputLimit, kOutputLimit);
        level += levelStep;
        if (reducing) out = reduce(out);
        if (dcBlocking) {
            one_filter_state& dc = voice.DCFilter;
            const float h = dc.HP;
            dc.HP = h * dc.D + out;
            out = dc.HP - h;
        }
        return out;
    }

    // Holds each value for about 1 + 80 × reduction samples at 44.1 kHz.
    float reduce(float out) {
        voice.BCDecimateCounter -= 1;
        if (voice.BCDecimateCounter < 0) {
            voice.BCDecimate = reduction * reducerScale + 1;
            voice.BCDecimateCounter += voice.BCDecimate;
            voice.BCHold = out;
        }
        reduction += reductionStep;
        return voice.BCHold;
    }
};

// The per-stretch context of the current voice.
struct Player {
    QBDSP& e;
    one_voice& voice;
    one_pcm_state& pcm;
    Frames frames;
    bool loop;
    uint32_t from, count;

    // The speed every 64 samples of the voice's own counter.
    void refreshSpeed(uint32_t s) {
        if ((pcm.skip & wave::kSpeedRefreshMask) == 0) {
            const float tone = e.envelopeAt(e.pitchEnv[0], s);
            pcm.speed = sampleSpeed(pcm.coeff, voice.microtune + tone);
        }
        ++pcm.skip;
    }

    // Forward: read, step, then wrap, request the end or stop. False once stopped.
    bool forward(int64_t& pos, int32_t& value, int64_t loopStart) {
        value = interpolate(frames, pos, pos + 1, pcm.incr);
        pos += stepFrames(pcm.incr, pcm.speed);
        if (loop) {
            if (pos >= pcm.loopEnd) pos = loopStart;
            return true;
        }
        if (pos >= pcm.regionEnd) requestNoteEnd(voice);
        return pos < frames.end;
    }

    // Reverse: wrap, request the end or stop, then read and step.
    bool reverse(int64_t& pos, int32_t& value, int64_t loopEnd) {
        if (loop) {
            if (pos <= pcm.loopStart) pos = loopEnd;
        } else {
            if (pos <= pcm.regionStart) requestNoteEnd(voice);
            if (pos <= frames.first) {
                pos = frames.first;
                return false;
            }
        }
        value = interpolate(frames, pos, pos - 1, pcm.incr);
        pos -= stepFrames(pcm.incr, pcm.speed);
        return true;
    }

    void renderOneHead(float* buffer, OutputStage& stage) {
        int64_t pos = pcm.pos;
        bool playing = true;
        uint32_t s = from;
        for (; s < count && playing; ++s) {
            refreshSpeed(s);
            int32_t value = 0;
            playing = pcm.reverse ? reverse(pos, value, pcm.loopEnd) : forward(pos, value, pcm.loopStart);
            buffer[s] = stage(value);
        }
        finish(buffer, s, pos, playing);
    }

    // Forward, looping or one-shot, with the level ramp and the DC blocker
    // but not the reducer: the common case. The running values live in
    // locals, so that the stores to the buffer cannot force them back through
    // memory every sample; each sample is computed as renderOneHead computes it.
    // Between speed refreshes the head runs without bounds or wrap checks for
    // as long as it provably stays inside the frames and short of the loop
    // or region end; the sample at such an edge takes the checked path.
    void renderForward(float* buffer, OutputStage& stage) {
        int64_t pos = pcm.pos;
        uint32_t incr = pcm.incr, speed = pcm.speed;
        uint16_t skip = pcm.skip;
        const int64_t loopStart = pcm.loopStart, loopEnd = pcm.loopEnd, regionEnd = pcm.regionEnd;
        const float coeff = pcm.coeff, microtune = voice.microtune;
        Ramp ramp{stage.level, stage.levelStep, stage.dcBlocking, voice.DCFilter.HP, voice.DCFilter.D};
        const Frames f = frames;
        // The head may read frames pos and pos + 1 and land anywhere below this without a check.
        const int64_t uncheckedEnd = std::min(loop ? loopEnd : regionEnd, f.end - 1);
        bool playing = true;
        uint32_t s = from;
        // The speed follows the pitch alone: a pitch as at the last refresh
        // (a held note's) gives the same speed without the exponential.
        float refreshedTone = std::numeric_limits<float>::quiet_NaN();
        while (s < count && playing) {
            if ((skip & wave::kSpeedRefreshMask) == 0) {
                const float tone = microtune + e.envelopeAt(e.pitchEnv[0], s);
                if (!(tone == refreshedTone)) speed = sampleSpeed(coeff, tone);
                refreshedTone = tone;
            }
            const uint32_t atThisSpeed = std::min(count - s, kRunLimit - (skip & wave::kSpeedRefreshMask));
            if (const uint32_t run = uncheckedSamples(pos, incr, speed, uncheckedEnd, atThisSpeed); run > 0) {
                ramp.dcBlocking ? readRun<true>(buffer + s, run, f.data, pos, incr, speed, ramp)
                                : readRun<false>(buffer + s, run, f.data, pos, incr, speed, ramp);
                skip = uint16_t(skip + run);
                s += run;
                continue;
            }
            ++skip;
            const int32_t v = pos < f.end ? f.data[pos] : 0;
            const int32_t w = pos + 1 < f.end ? f.data[pos + 1] : 0;
            const int32_t value = v + int32_t((int64_t(w - v) * int64_t(incr)) >> 16);
            pos += stepFrames(incr, speed);
            if (loop) {
                if (pos >= loopEnd) pos = loopStart;
            } else {
                if (pos >= regionEnd) requestNoteEnd(voice);
                playing = pos < f.end;
            }
            buffer[s++] = ramp.next(value);
        }
        pcm.incr = incr;
        pcm.speed = speed;
        pcm.skip = skip;
        stage.level = ramp.level;
        voice.DCFilter.HP = ramp.dcState;
        finish(buffer, s, pos, playing);
    }

    // The level ramp, output limit and DC blocker of renderForward in locals.
    struct Ramp {
        float level;
        const float levelStep;
        const bool dcBlocking;
        float dcState;
        const float dcDamping;

        // A level that stays exactly where it is: adding a zero step leaves
        // any level but -0 as it was.
        bool steady() const { return levelStep == 0 && !(level == 0 && std::signbit(level)); }

        template <bool dc = true>
        float next(int32_t value) {
            // min(max()) rather than clamp: the same value for any finite
            // product, and no branches.
            const float scaled = level * float(value);
            float out = std::min(std::max(scaled, -kOutputLimit), kOutputLimit);
            level += levelStep;
            if (dc && dcBlocking) {
                const float h = dcState;
                dcState = h * dcDamping + out;
                out = dcState - h;
            }
            return out;
        }
    };

    // How many of `wanted` samples at this speed read frames pos and pos + 1
    // and land below `end` (all of them for a head that does not move). The
    // division is only needed where the head reaches `end` within them.
    static uint32_t uncheckedSamples(int64_t pos, uint32_t incr, uint32_t speed, int64_t end, uint32_t wanted) {
        if (pos >= end) return 0;
        const int64_t room = ((end - pos) << 16) - int64_t(incr) - 1;
        if (int64_t(wanted) * speed <= room) return wanted;
        return uint32_t(room / speed);
    }

    // `run` samples with no checks: the head is a 48.16 fixed-point position.
    template <bool dc>
    static void readRun(float* out, uint32_t run, const int16_t* data, int64_t& pos, uint32_t& incr, uint32_t speed,
                        Ramp& ramp) {
        uint64_t head = (uint64_t(pos) << 16) | incr;
        if (!dc && ramp.steady()) {
            readSteadyRun(out, run, data, head, speed, ramp.level);
        } else {
            for (uint32_t k = 0; k < run; ++k) {
                const int16_t* at = data + (head >> 16);
                const int32_t v = at[0];
                const int32_t value = v + int32_t((int64_t(at[1] - v) * int64_t(head & kFractionMask)) >> 16);
                head += speed;
                out[k] = ramp.next<dc>(value);
            }
        }
        pos = int64_t(head >> 16);
        incr = uint32_t(head & kFractionMask);
    }

    // A run at a level that does not move, in two passes: the frames and
    // fractions are gathered, then interpolated, scaled and limited four or
    // more at a time. floor(d × f / 2^16) for |d| < 2^16 and f < 2^16 is
    // (d × f_hi + floor(d × f_lo / 2^8)) / 2^8 rounded down, with f_hi and
    // f_lo the fraction's two bytes; both products are below 2^24 and so
    // exact in float. Every value is the one the scalar reading gives.
    TONVARO_VECTOR_CLONES static void readSteadyRun(float* out, uint32_t run, const int16_t* data, uint64_t& head, uint32_t speed,
                              float level) {
        alignas(16) uint32_t pair[kRunLimit];
        alignas(16) int32_t fraction[kRunLimit];
        // Each frame and its neighbour in one load, as one little-endian word.
        static_assert(std::endian::native == std::endian::little);
        // The head in a local: the byte-wise loads could otherwise alias it.
        uint64_t at = head;
        for (uint32_t k = 0; k < run; ++k) {
            std::memcpy(&pair[k], data + (at >> 16), sizeof(uint32_t));
            fraction[k] = int32_t(at & kFractionMask);
            at += speed;
        }
        head = at;
        const auto value = [&](uint32_t k) {
            const auto first = int32_t(int16_t(pair[k] & 0xFFFF));
            const auto next = int32_t(int16_t(pair[k] >> 16));
            const float d = float(next - first);
            const auto high = int32_t(d * float(fraction[k] >> 8));
            const auto low = int32_t(d * float(fraction[k] & 0xFF));
            return first + ((high + (low >> 8)) >> 8);
        };
        // An interpolated value lies within ±32768: at a level that keeps
        // that inside the output limit, the limit changes nothing.
        if (double(std::abs(level)) * 32768.0 <= double(kOutputLimit)) {
            for (uint32_t k = 0; k < run; ++k) out[k] = level * float(value(k));
            return;
        }
        for (uint32_t k = 0; k < run; ++k) {
            const float scaled = level * float(value(k));
            const float aboveLimit = scaled < -kOutputLimit ? -kOutputLimit : scaled;
            out[k] = kOutputLimit < aboveLimit ? kOutputLimit : aboveLimit;
        }
    }

    // Both heads step alike; during the fade they wrap only at the sample's
    // ends, the old head into the old loop and the new one into the region.
    void renderCrossFade(float* buffer, OutputStage& stage) {
        int64_t old = pcm.pos;
        int64_t fresh = pcm.reverse ? pcm.regionEnd : pcm.regionStart;
        const float fadeStep = 1.0f / float(count - from);
        float x = 0;
        bool playing = true;
        uint32_t s = from;
        for (; s < count && playing; ++s) {
            refreshSpeed(s);
            const uint32_t incr = pcm.incr;
            int32_t a = 0, b = 0;
            if (pcm.reverse) {
                // Both cross (each moves its read position), then both must still play.
                const bool oldPlays = crossReverse(old, a, pcm.loopEnd);
                const bool freshPlays = crossReverse(fresh, b, pcm.regionEnd);
                playing = oldPlays && freshPlays;
                stepBoth(old, fresh, -1);
            } else {
                a = interpolate(frames, old, old + 1, incr);
                b = interpolate(frames, fresh, fresh + 1, incr);
                stepBoth(old, fresh, 1);
                const bool oldPlays = crossForward(old, pcm.loopStart);
                const bool freshPlays = crossForward(fresh, pcm.regionStart);
                playing = oldPlays && freshPlays;
            }
            buffer[s] = stage(int32_t(std::lround((1 - x) * float(a) + x * float(b))));
            x += fadeStep;
        }
        pcm.loopStart = pcm.regionStart;
        pcm.loopEnd = pcm.regionEnd;
        finish(buffer, s, fresh, playing);
    }

    void stepBoth(int64_t& old, int64_t& fresh, int direction) {
        const int64_t frames = stepFrames(pcm.incr, pcm.speed);
        old += direction * frames;
        fresh += direction * frames;
    }

    bool crossForward(int64_t& pos, int64_t loopStart) {
        if (loop) {
            if (pos >= frames.end) pos = loopStart;
            return true;
        }
        if (pos >= pcm.regionEnd) requestNoteEnd(voice);
        return pos < frames.end;
    }

    bool crossReverse(int64_t& pos, int32_t& value, int64_t loopEnd) {
        if (loop) {
            if (pos <= frames.first) pos = loopEnd;
        } else {
            if (pos <= pcm.regionStart) requestNoteEnd(voice);
            if (pos <= frames.first) return false;
        }
        value = interpolate(frames, pos, pos - 1, pcm.incr);
        return true;
    }

    void finish(float* buffer, uint32_t s, int64_t pos, bool playing) {
        e.sampleDcEnd = std::max(s, e.sampleDcFrom);
        pcm.pos = int32_t(std::clamp<int64_t>(pos, frames.first, frames.end));
        if (playing) return;
        stopPlayback(pcm);
        std::fill(buffer + s, buffer + count, 0.0f);
    }
};

enum class RegionMove { None, CrossFade };

// With the region knobs on a looping sample, the loop follows the knobs: at
// once where playback cannot jump audibly, else by a cross-fade.
RegionMove followKnobRegion(one_pcm_state& pcm, float x, float length, uint32_t count) {
    const float len = float(pcm.sampleEnd - pcm.sampleStart);
    const float size = unitClamp(length);
    pcm.regionStart = int32_t(float(pcm.sampleStart) + len * 0.999f * x);
    pcm.regionEnd = int32_t(float(pcm.sampleStart) + len * std::min(0.999f * x + 0.999f * size * size + 0.001f, 1.0f));
    if (pcm.regionStart == pcm.loopStart && pcm.regionEnd == pcm.loopEnd) return RegionMove::None;

    const auto travel = int64_t((uint64_t(pcm.incr) + uint64_t(count) * pcm.speed) >> 16);
    const bool inside = pcm.pos >= pcm.regionStart && pcm.pos <= pcm.regionEnd;
    const bool takeAtOnce = pcm.reverse ? pcm.regionEnd == pcm.loopEnd || (inside && pcm.pos - travel > pcm.loopStart)
                                        : pcm.regionStart == pcm.loopStart || (inside && pcm.pos + travel < pcm.loopEnd);
    if (!takeAtOnce) return RegionMove::CrossFade;
    pcm.loopStart = pcm.regionStart;
    pcm.loopEnd = pcm.regionEnd;
    return RegionMove::None;
}

}  // namespace

void QBDSP::renderSamplePlayer(float* buffer, uint32_t count) {
    one_voice& voice = *currentVoice;
    const one_part_param& part = *currentPart;
    one_pcm_state& pcm = voice.pcm;
    const uint32_t from = wave::firstSample(*this);
    if (from >= count) return;
    const Frames frames = readableFrames(voice);
    keepInside(pcm, frames);

    const QBMOD* modulator = part.modulator;
    const auto editAt = [&](uint32_t point) {
        return unitClamp(part.partEdit1 + (modulator ? modulator->getOscEditAtPoint(int32_t(point)) : 0.0f));
    };
    const float x = editAt(0);
    const bool knobs = part.editKnobsMode != 0;
    float target = pcm.gain * kLevelScale;
    RegionMove move = RegionMove::None;
    if (knobs && (part.loop & 1) != 0 && voice.note <= kLastPlainKey) {
        move = followKnobRegion(pcm, x, part.partEdit2, count);
    } else if (!knobs) {
        target *= 1 + kDriveScale * part.partEdit2;
    }
    // A level that is not a number (broken bank data) plays silence.
    if (!std::isfinite(target)) target = 0;
    if (pcm.currentVol == -1 || !std::isfinite(pcm.currentVol)) pcm.currentVol = target;

    const float span = float(count - from);
    const bool reducing = !knobs && x > 0;
    const bool shortLoop = pcm.sampleModes != 0 && pcm.loopEnd - pcm.loopStart <= kShortLoopFrames;
    if (!shortLoop) voice.DCFilter.HP = 0;
    // The renderer may take the DC blocker over: the samples this stretch
    // writes, [from, sampleDcEnd), are then left for it. Without a blocker
    // the voice is deferred all the same, with nothing to block, so that
    // voices deferred side by side need not wait for it to mix.
    sampleDcDeferred = sampleDcDeferrable;
    sampleDcFrom = shortLoop ? from : count;
    OutputStage stage{voice,    pcm.currentVol, (target - pcm.currentVol) / span,
                      reducing, x,              (editAt(iEU) - x) / span,
                      kReducerHold * kSAMPLERATE / 44100.0f, shortLoop && !sampleDcDeferred};
    pcm.currentVol = target;

    Player player{*this, voice, pcm, frames, (pcm.sampleModes & 1) != 0, from, count};
    if (move == RegionMove::CrossFade) {
        player.renderCrossFade(buffer, stage);
    } else if (pcm.reverse == 0 && !stage.reducing) {
        player.renderForward(buffer, stage);
    } else {
        player.renderOneHead(buffer, stage);
    }
}

}  // namespace tonvaro
