/*
 * Turns each mono sample into a stereo frame of reverberation: the sample is delayed, low-passed
 * and smeared by four allpasses, then circulates through two cross-coupled halves of delay lines,
 * from which both outputs are tapped. The snapped sample rate picks one table of lengths, each
 * built into its own copy of the per-sample routine. Within a sample all line accesses are
 * relative to the same write positions, which move on only at the end. Once everything stored is
 * zero, whole blocks can be skipped by moving the positions alone.
 */
#include "engine/render/TAVReverb.h"

#include <algorithm>
#include <iterator>

#include "engine/render/SilentBlock.h"

namespace tonvaro {

namespace {

struct TableRate {
    int32_t rate;
    int32_t predelay;  // about 20.9 ms at that rate
};

// Rates up to 44100 use the 44100 table, up to 66000 the 48000 one, below
// 95000 the 88200 one and anything else the 96000 one.
TableRate snapRate(float rate) {
    // A NaN fails all three comparisons and ends up at 96000.
    if (rate <= 44100.0f) return {44100, 922};
    if (rate <= 66000.0f) return {48000, 1003};
    if (rate < 95000.0f) return {88200, 1844};
    return {96000, 2006};
}

// Line indices, in the order of `lines`.
enum Line : int {
    // The order is binding: it matches the columns of the length tables, and runTankHalf finds a
    // half's other three lines by adding 1, 2 and 3 to its first.
    kInputDiffuser1, kInputDiffuser2, kInputDiffuser3, kInputDiffuser4,
    kLeftDecayDiffuser1, kLeftDelay1, kLeftDecayDiffuser2, kLeftDelay2,
    kRightDecayDiffuser1, kRightDelay1, kRightDecayDiffuser2, kRightDelay2,
};

// Lines, then the taps of the left output (a1-a7) and of the right (b1-b7),
// per table rate.
constexpr TAVReverbLengths k44100 = {
    {144, 109, 381, 279, 691, 4455, 1802, 3722, 927, 4219, 2658, 3165},
    {266, 2974, 1913, 1996, 1990, 187, 1066},
    {353, 3627, 1228, 2673, 2111, 335, 121}};
constexpr TAVReverbLengths k48000 = {
    {157, 119, 415, 304, 753, 4849, 1961, 4051, 1009, 4592, 2893, 3445},
    {290, 3237, 2082, 2173, 2166, 204, 1160},
    {384, 3948, 1337, 2909, 2298, 365, 132}};
constexpr TAVReverbLengths k88200 = {
    {287, 217, 761, 557, 1381, 8909, 3603, 7443, 1853, 8437, 5315, 6329},
    {532, 5948, 3826, 3992, 3980, 374, 2132},
    {706, 7254, 2456, 5346, 4222, 670, 242}};
// The longest entry, 9697, fits the 16384-sample lines. A length of 16385 would be masked to a
// delay of one sample.
constexpr TAVReverbLengths k96000 = {
    {312, 236, 828, 606, 1503, 9697, 3922, 8101, 2017, 9183, 5785, 6889},
    {579, 6474, 4164, 4345, 4332, 407, 2321},
    {768, 7896, 2673, 5819, 4595, 729, 263}};

}  // namespace

TAVReverb::TAVReverb() { setSampleRate(48000.0f); }

// Compares the snapped rate, not the argument: a rate between the table
// rates maps to the same tables every time, so repeating it must not clear.
void TAVReverb::setSampleRate(float rate) {
    TableRate table = snapRate(rate);
    // sampleRate starts at 0, which no table has, so the constructor's call always gets past this
    // check.
    if (table.rate == sampleRate) return;
    sampleRate = table.rate;
    predelay = table.predelay;
    inputDiffusion1 = 0.78f;
    inputDiffusion2 = 0.625f;
    decayDiffusion1 = 0.7f;
    damping = 0.4f;
    decayDiffusion2 = 0.54f;
    resetState();
}

void TAVReverb::resetState() {
    // This covers the predelay line too, 13 × 16384 floats in all. With every line zero, it makes
    // no difference where the write positions stand.
    for (auto& line : lines) std::fill(std::begin(line), std::end(line), 0.0f);
    bandwidthState = bandwidthStatePrevious = 0.0f;
    leftDampingState = leftDampingStatePrevious = 0.0f;
    rightDampingState = rightDampingStatePrevious = 0.0f;
}

float TAVReverb::diffuse(int line, int32_t length, float in, float coefficient) {
    // Read before the write, so the line still holds only earlier samples. With coefficient 0.78
    // and an empty line, an input of 1 gives 0.78 at once and, `length` samples later, 1 - 0.78 ×
    // 0.78 = 0.3916.
    const float delayed = read(line, length);
    const float state = in - coefficient * delayed;
    write(line, state);
    return delayed + coefficient * state;
}

void TAVReverb::advancePositions() {
    for (auto& position : writePositions) position = uint16_t((position + 1) & kLineMask);
    predelayPosition = uint16_t((predelayPosition + 1) & kLineMask);
}

// One half of the tank, its four lines starting at `kFirst`: a decay diffuser
// (of inverted sign) into the first delay, the damping low-pass, a second
// decay diffuser into the second delay.
template <int kFirst>
void TAVReverb::runTankHalf(const int32_t* length, float in, float& damped, float dampedPrevious) {
    constexpr int kDiffuser1 = kFirst, kDelay1 = kFirst + 1, kDiffuser2 = kFirst + 2, kDelay2 = kFirst + 3;
    const float z1 = read(kDiffuser1, length[kDiffuser1]);
    const float v1 = in + decayDiffusion1 * z1;
    write(kDiffuser1, v1);
    write(kDelay1, z1 - decayDiffusion1 * v1);

    damped = (1.0f - damping) * read(kDelay1, length[kDelay1]) + damping * dampedPrevious;

    const float z2 = read(kDiffuser2, length[kDiffuser2]);
    // The decay gain is applied here and again where the halves feed each other, so one trip round
    // both halves multiplies the signal by it four times.
    const float v2 = decay * damped - decayDiffusion2 * z2;
    write(kDiffuser2, v2);
    write(kDelay2, z2 + decayDiffusion2 * v2);
}

template <const TAVReverbLengths& kLengths>
Stereo32 TAVReverb::processAt(float x) {
    const int32_t* length = kLengths.lines;

    lines[kPredelayLine][predelayPosition] = 0.44f * x;
    // Reading after the write lets a predelay of 0 pass the current sample. Masking the predelay
    // first keeps the subtraction from overflowing for extreme values.
    const float delayed = lines[kPredelayLine][(predelayPosition - (predelay & kLineMask)) & kLineMask];
    bandwidthState = bandwidth * delayed + (1.0f - bandwidth) * bandwidthStatePrevious;

    float diffused = bandwidthState;
    diffused = diffuse(kInputDiffuser1, length[kInputDiffuser1], diffused, inputDiffusion1);
    diffused = diffuse(kInputDiffuser2, length[kInputDiffuser2], diffused, inputDiffusion1);
    diffused = diffuse(kInputDiffuser3, length[kInputDiffuser3], diffused, inputDiffusion2);
    diffused = diffuse(kInputDiffuser4, length[kInputDiffuser4], diffused, inputDiffusion2);

    // Each half is fed by the other's last delay, read before either writes it.
    const float fromRight = read(kRightDelay2, length[kRightDelay2]);
    const float fromLeft = read(kLeftDelay2, length[kLeftDelay2]);
    runTankHalf<kLeftDecayDiffuser1>(length, diffused + decay * fromRight, leftDampingState, leftDampingStatePrevious);
    runTankHalf<kRightDecayDiffuser1>(length, diffused + decay * fromLeft, rightDampingState,
                                      rightDampingStatePrevious);

    const int32_t* a = kLengths.leftTaps;
    const int32_t* b = kLengths.rightTaps;
    // The taps are read after both halves have written and before the positions advance, so a tap
    // of n gives the value written n samples ago.
    const float outA = read(kRightDelay1, a[0]) + read(kRightDelay1, a[1]) - read(kRightDecayDiffuser2, a[2]) +
                       read(kRightDelay2, a[3]) - read(kLeftDelay1, a[4]) - read(kLeftDecayDiffuser2, a[5]) -
                       read(kLeftDelay2, a[6]);
    const float outB = read(kLeftDelay1, b[0]) + read(kLeftDelay1, b[1]) - read(kLeftDecayDiffuser2, b[2]) +
                       read(kLeftDelay2, b[3]) - read(kRightDelay1, b[4]) - read(kRightDecayDiffuser2, b[5]) -
                       read(kRightDelay2, b[6]);

    bandwidthStatePrevious = bandwidthState;
    leftDampingStatePrevious = leftDampingState;
    rightDampingStatePrevious = rightDampingState;
    advancePositions();
    return {outA + 0.15f * outB, outB + 0.15f * outA};
}

bool TAVReverb::isSilent() const {
    const float states[] = {bandwidthState,    bandwidthStatePrevious,   leftDampingState,
                            leftDampingStatePrevious, rightDampingState, rightDampingStatePrevious};
    if (!allZero(states, std::size(states))) return false;
    for (const auto& line : lines)
        if (!allZero(line, kLineLength)) return false;
    return true;
}

void TAVReverb::passSilence(int frames) {
    // The caller must have checked isSilent(), as nothing here does. Position 16380 plus 10 frames
    // wraps to 6, just as ten single steps would.
    for (auto& position : writePositions) position = uint16_t((position + frames) & kLineMask);
    predelayPosition = uint16_t((predelayPosition + frames) & kLineMask);
}

Stereo32 TAVReverb::processReverb(float x) {
    switch (sampleRate) {
        case 48000: return processAt<k48000>(x);
        case 88200: return processAt<k88200>(x);
        case 96000: return processAt<k96000>(x);
        // Serves 44100. A rate added to snapRate without a case here would run with the 44100
        // lengths.
        default: return processAt<k44100>(x);
    }
}

}  // namespace tonvaro
