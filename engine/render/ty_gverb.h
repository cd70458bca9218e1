#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tonvaro {

// The record of the send effect's GVerb reverberator (the published GVerb
// design): an input damper, a four-line feedback delay network with a damper
// per line, a tapped delay line for the early reflections and two chains of
// output diffusers. A record is made for one sample rate; its lines are
// allocated by the constructor only, so it is re-created (off the render
// thread) when the rate changes and never resized.
//
// Every delay length is kept inside its line: the room size is limited to the
// maximum room size the lines were made for, and tap positions to the tap line.
class ty_gverb {
public:
    static constexpr int kOrder = 4;  // network lines
    static constexpr int kTapLineLength = 44000;

    // A delay line of fixed length with its write index.
    struct FixedDelay {
        std::vector<float> buffer;
        int32_t index = 0;
    };
    // An allpass diffuser: its line, coefficient and index.
    struct Diffuser {
        std::vector<float> buffer;
        float coefficient = 0;
        int32_t index = 0;
    };
    // A one-pole low-pass: y = (1 - damping) x + damping y'.
    struct Damper {
        float damping = 0;
        float delay = 0;
    };

    ty_gverb(int32_t sampleRate, float maxRoomSize, float roomSize, float revTime, float damping, float spread,
             float inputBandwidth, float earlyLevel, float tailLevel);

    // Silences the record: damper states, lines, diffusers and work vectors.
    void flush();

    // Recomputes the network and tap lengths and gains with the decay factor
    // in force. A size of 1 or less (or not a number) becomes 1.
    void setRoomSize(float size);
    // Recomputes the decay factor and the network gains (not the tap gains).
    void setRevTime(float seconds);
    void setDamping(float value);
    void setInputBandwidth(float value);
    void setEarlyLevel(float value) { earlyLevel = value; }
    void setTailLevel(float value) { tailLevel = value; }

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
    void setNetworkLengths(const std::array<int32_t, kOrder>& lengths);
    void setTaps(const std::array<int32_t, kOrder>& positions);
    void setNetworkGains();
    void setTapGains();
    void makeDiffusers(std::array<Diffuser, kOrder>& diffusers, float lengthScale, int32_t a1, int32_t a2);
};

}  // namespace tonvaro
