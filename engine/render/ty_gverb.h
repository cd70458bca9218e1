#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Stereo32.h"
#include "platform/rt.h"

namespace tonvaro {

// The record of the send effect's GVerb reverberator (the published GVerb
// design): an input damper, a four-line feedback delay network with a damper
// per line, a tapped delay line for the early reflections and two chains of
// output diffusers (the first left diffuser diffuses the input; the right
// chain's first is made but unused). A record is made for one sample rate;
// its lines are allocated by the constructor only, so it is re-created (off
// the render thread) when the rate changes and never resized.
//
// Every delay length is kept inside its line: the room size is limited to the
// maximum room size the lines were made for, and tap positions to the tap line.
class ty_gverb {
public:
    static constexpr int kOrder = 4;  // network lines
    static constexpr int kTapLineLength = 44000;

    // A delay line of fixed length with its write index. Delays read from it
    // are kept below its length, so a read index wraps with one addition.
    struct FixedDelay {
        std::vector<float> buffer;
        int32_t index = 0;

        // The value written `delay` samples ago (0 <= delay < length).
        float read(int32_t delay) const {
            const int32_t at = index - delay;
            return buffer[std::size_t(at < 0 ? at + int32_t(buffer.size()) : at)];
        }
        void write(float value) {
            buffer[std::size_t(index)] = value;
            if (++index == int32_t(buffer.size())) index = 0;
        }
    };
    // An allpass diffuser: its line, coefficient and index; the line's length
    // is the allpass delay.
    struct Diffuser {
        std::vector<float> buffer;
        float coefficient = 0;
        int32_t index = 0;

        float run(float x) {
            const float delayed = buffer[std::size_t(index)];
            const float state = x - coefficient * delayed;
            buffer[std::size_t(index)] = state;
            if (++index == int32_t(buffer.size())) index = 0;
            return delayed + coefficient * state;
        }
    };
    // A one-pole low-pass: y = (1 - damping) x + damping y'.
    struct Damper {
        float damping = 0;
        float delay = 0;

        float run(float x) {
            delay = (1.0f - damping) * x + damping * delay;
            return delay;
        }
    };

    ty_gverb(int32_t sampleRate, float maxRoomSize, float roomSize, float revTime, float damping, float spread,
             float inputBandwidth, float earlyLevel, float tailLevel);

    // Silences the record: damper states, lines, diffusers and work vectors.
    TONVARO_RT void flush();

    // Recomputes the network and tap lengths and gains with the decay factor
    // in force. A size of 1 or less (or not a number) becomes 1.
    TONVARO_RT void setRoomSize(float size);
    // Recomputes the decay factor and the network gains (not the tap gains).
    TONVARO_RT void setRevTime(float seconds);
    TONVARO_RT void setDamping(float value);
    TONVARO_RT void setInputBandwidth(float value);
    TONVARO_RT void setEarlyLevel(float value) { earlyLevel = value; }
    TONVARO_RT void setTailLevel(float value) { tailLevel = value; }

    // One mono input sample in, one stereo frame out. An input that is not a
    // number or is beyond 100000 in magnitude counts as silence, so that it
    // cannot stay in the lines.
    TONVARO_RT Stereo32 process(float x);

    // Whether every line, diffuser and damper is silent: then silence in
    // gives silence out, and `passSilence` stands for processing it.
    TONVARO_RT bool isSilent() const;
    // What `frames` samples of silence do to a silent record: the lines'
    // and the running diffusers' indices move on.
    TONVARO_RT void passSilence(int frames);

    int32_t rate;
    float inputBandwidth;
    float tailLevel;
    float earlyLevel;
    Damper inputDamper;
    float maxRoomSize;
    float roomSize;
    float revTime;
    float maxDelay;      // samples of the largest room the lines hold
    float largestDelay;  // samples of the current room
    std::array<FixedDelay, kOrder> networkLines;
    std::array<float, kOrder> networkGains{};
    std::array<int32_t, kOrder> networkLengths{};
    std::array<Damper, kOrder> networkDampers;
    float networkDamping;
    std::array<Diffuser, kOrder> leftDiffusers;
    std::array<Diffuser, kOrder> rightDiffusers;
    FixedDelay tapLine;
    std::array<int32_t, kOrder> taps{};
    std::array<float, kOrder> tapGains{};
    std::array<float, kOrder> d{}, u{}, f{};  // work vectors of one sample
    double alpha;  // decay factor per sample

private:
    // The network's feedback mix: an orthogonal 4 x 4 matrix of ±1/2, so the
    // lines exchange their energy without adding any.
    void mixNetwork();
    void setNetworkLengths(const std::array<int32_t, kOrder>& lengths);
    void setTaps(const std::array<int32_t, kOrder>& positions);
    void setNetworkGains();
    void setTapGains();
    void makeDiffusers(std::array<Diffuser, kOrder>& diffusers, float lengthScale, int32_t a1, int32_t a2);
};

inline void ty_gverb::mixNetwork() {
    f[0] = 0.5f * (d[0] + d[1] - d[2] - d[3]);
    f[1] = 0.5f * (d[0] - d[1] - d[2] + d[3]);
    f[2] = 0.5f * (-d[0] + d[1] - d[2] + d[3]);
    f[3] = 0.5f * (d[0] + d[1] + d[2] + d[3]);
}

// The input is damped and diffused into the tap line, whose taps are the
// early reflections; the taps also feed the network, whose damped lines are
// the tail. Both are summed with alternating signs and spread into two
// channels by each side's chain of output diffusers.
inline Stereo32 ty_gverb::process(float x) {
    if (!(std::fabs(x) <= 100000.0f)) x = 0.0f;
    const float diffused = leftDiffusers[0].run(inputDamper.run(x));

    for (int i = 0; i < kOrder; ++i) u[i] = tapGains[i] * tapLine.read(taps[i]);
    tapLine.write(diffused);

    for (int i = 0; i < kOrder; ++i) {
        d[i] = networkDampers[i].run(networkGains[i] * networkLines[i].read(networkLengths[i]));
    }
    float sum = earlyLevel * x;
    for (int i = 0; i < kOrder; ++i) {
        const float term = tailLevel * d[i] + earlyLevel * u[i];
        sum += (i & 1) ? -term : term;
    }

    mixNetwork();
    for (int i = 0; i < kOrder; ++i) networkLines[i].write(u[i] + f[i]);

    float left = sum, right = sum;
    for (int i = 1; i < kOrder; ++i) {
        left = leftDiffusers[i].run(left);
        right = rightDiffusers[i].run(right);
    }
    return {left, right};
}

}  // namespace tonvaro
