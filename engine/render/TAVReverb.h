#pragma once

#include <cstdint>

#include "engine/core/Stereo32.h"
#include "platform/rt.h"

namespace tonvaro {

// The lengths of the reverb's lines and output taps at one table rate, in
// samples.
struct TAVReverbLengths {
    int32_t lines[12];     // the network's lines, in the order of `lines` below
    int32_t leftTaps[7];   // a1-a7: the left output's taps
    int32_t rightTaps[7];  // b1-b7: the right output's taps
};

// The plate reverb of the master and send effects: an input predelay, a
// bandwidth low-pass, four input diffusers and a figure-of-eight tank of two
// halves (decay diffuser, delay, damping, decay diffuser, delay), each half
// feeding the other. Its delay lengths come from one of four tables, chosen by
// the sample rate snapped to 44100, 48000, 88200 or 96000. All lines live
// inside the object, so nothing is allocated after construction.
class TAVReverb {
public:
    static constexpr int kLineLength = 16384;  // every line, a power of two
    static constexpr int kLineMask = kLineLength - 1;
    static constexpr int kLineCount = 13;
    static constexpr int kPredelayLine = 12;  // the last line; the other twelve are the network's

    TAVReverb();

    // Snaps the rate to the nearest table rate at or above it, and when that
    // differs from the current table rate: sets the rate's predelay (about
    // 20.9 ms), restores the diffusion and damping coefficients and clears
    // the lines. Decay and bandwidth keep their values.
    TONVARO_RT void setSampleRate(float rate);
    TONVARO_RT void setDecay(float value) { decay = value; }
    TONVARO_RT void setBandwidth(float value) { bandwidth = value; }
    // Any value reads inside the predelay line: reads are masked.
    TONVARO_RT void setPredelay(int32_t samples) { predelay = samples; }
    // Zeroes the lines and the filter states; write positions keep their values.
    TONVARO_RT void resetState();
    // One mono input sample in, one stereo frame out, with the tables of the
    // current rate.
    TONVARO_RT Stereo32 processReverb(float x);

    // Whether every line and filter state is zero: then silence in gives
    // silence out, and `passSilence` stands for processing it.
    TONVARO_RT bool isSilent() const;
    // What `frames` samples of silence do to a silent reverb: the write
    // positions move on.
    TONVARO_RT void passSilence(int frames);

    float lines[kLineCount][kLineLength] = {};
    uint16_t writePositions[kLineCount - 1] = {};
    uint16_t predelayPosition = 0;
    float bandwidthState = 0, bandwidthStatePrevious = 0;
    float leftDampingState = 0, leftDampingStatePrevious = 0;
    float rightDampingState = 0, rightDampingStatePrevious = 0;
    int32_t predelay = 1003;
    float bandwidth = 0.6f;          // input low-pass coefficient, 1 passes everything
    float inputDiffusion1 = 0.78f;   // input diffusers 1 and 2
    float inputDiffusion2 = 0.625f;  // input diffusers 3 and 4
    float decay = 0.1f;              // tank feedback gain
    float decayDiffusion1 = 0.7f;
    float damping = 0.4f;            // tank low-pass coefficient, 0 passes everything
    float decayDiffusion2 = 0.54f;
    int32_t sampleRate = 0;          // the table rate in use

private:
    // The whole per-sample procedure with one rate's lengths as constants.
    template <const TAVReverbLengths& kLengths>
    Stereo32 processAt(float x);
    float read(int line, int32_t length) const { return lines[line][(writePositions[line] - length) & kLineMask]; }
    void write(int line, float value) { lines[line][writePositions[line]] = value; }
    // An allpass on a line: reads it at `length`, writes the new state and
    // returns the output.
    float diffuse(int line, int32_t length, float in, float coefficient);
    template <int kFirst>
    void runTankHalf(const int32_t* length, float in, float& damped, float dampedPrevious);
    void advancePositions();
};

}  // namespace tonvaro
