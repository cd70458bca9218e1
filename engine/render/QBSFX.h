#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/Stereo32.h"
#include "engine/core/one_filter_state.h"
#include "engine/render/TAVReverb.h"
#include "engine/render/ty_gverb.h"
#include "platform/rt.h"

namespace tonvaro {

class QBDSP;

inline constexpr int kSfxTypeCount = 13;

// Display names of the send-effect types, by type number.
inline constexpr std::array<std::string_view, kSfxTypeCount> sfxNames = {
    "Off",    "Delay 1/4", "Delay 1/8", "Delay 3/16", "Delay 1/16", "Delay 1/32", "Chorus",
    "Reverb-202", "Room",  "Hall",      "Cathedral",  "Flanger +",  "Flanger −"};

// The send effect: tempo-synced ping-pong delays, a chorus, reverbs and
// flangers fed from the mono send bus, returning a stereo signal. Type 0
// returns silence. Every line lives inside the object; only the GVerb record
// is re-created, when the sample rate changes.
class QBSFX {
public:
    static constexpr int kDelayRingLength = 131072;
    static constexpr int kDelayRingMask = kDelayRingLength - 1;
    static constexpr int kShortLineLength = 1024;  // the chorus line (front of ring A) and the flanger ring
    static constexpr int kShortLineMask = kShortLineLength - 1;

    explicit QBSFX(QBDSP* engine);

    // Takes a new type (nothing when unchanged): its coefficients, a cleared
    // state and the stored edit value.
    TONVARO_RT void setEffectType(int32_t type);
    // Sets the current type's coefficients.
    TONVARO_RT void initEffect();
    // Clears the lines and filter states the current type uses.
    TONVARO_RT void clearState();
    // Stores the edit value, limited to 0..1, and maps it to the type's control.
    TONVARO_RT void setEdit(float value);
    // Re-creates the GVerb record when the engine's sample rate differs from
    // the record's. It allocates, so the engine calls it when it changes the
    // rate, while nothing renders.
    void sampleRateChanged();
    // Follows a change of tempo, beat grid or sample rate.
    TONVARO_RT void tempoChanged();
    // Writes `frames` stereo frames of return to `out` (overwriting); type 0
    // (and any unknown type) returns silence.
    TONVARO_RT void process(const float* send, Stereo32* out, int frames);

    int32_t type = 0;
    float delayRingA[kDelayRingLength] = {};
    float delayRingB[kDelayRingLength] = {};
    float feedback = 0;
    int32_t writeIndex = 0;   // masked when used
    int32_t delayOffset = 0;  // ring length minus the delay
    one_filter_state filter1, filter2;
    float edit = 0;
    float lfoRate = 0;   // cycles per sample
    float lfoDepth = 0;  // samples
    int32_t position = 0;  // masked when used
    float lfoPhase = 0;
    Stereo32 flangerRing[kShortLineLength] = {};
    TAVReverb reverb;
    std::unique_ptr<ty_gverb> gverb;
    QBDSP* engine;
    // The type whose lines silence has left silent (-1: none), and the run of
    // silent frames in and out since the lines were last looked at.
    int32_t restingType = -1;
    int32_t silentFrames = 0;

private:
    // Silence in a type at rest gives silence out: such blocks only move the
    // lines' positions on. Whether the lines are at rest is looked at after
    // every kFramesBetweenRestChecks silent frames: it reads all of them, which
    // must cost little against the frames between, also while a long echo is
    // still on its way through a line.
    static constexpr int32_t kFramesBetweenRestChecks = 16384;
    TONVARO_RT bool restsInSilence() const;
    TONVARO_RT void passSilence(int frames);
    TONVARO_RT void followSilence(bool silentIn, const Stereo32* out, int frames);

    // Samples in `beats` beats at the engine's tempo, beat grid and sample
    // rate, plus `offset`, truncated toward zero.
    TONVARO_RT int32_t beatSamples(float beats, double offset = 0) const;
    TONVARO_RT int32_t delaySamples() const;
    TONVARO_RT bool isGVerbType() const { return type >= 8 && type <= 10; }
    TONVARO_RT void setGVerb(float roomSize, float revTime, float damping, float inputBandwidth,
                             float earlyLevel, float tailLevel);

    // The return of each family of types. Each takes a send sample that is
    // not a number, or absurdly loud, as silence, so that no line keeps it.
    TONVARO_RT void processDelay(const float* send, Stereo32* out, int frames);
    TONVARO_RT void processChorus(const float* send, Stereo32* out, int frames);
    TONVARO_RT void processPlate(const float* send, Stereo32* out, int frames);
    TONVARO_RT void processRoom(const float* send, Stereo32* out, int frames);
    TONVARO_RT void processGVerb(const float* send, Stereo32* out, int frames);
    TONVARO_RT void processFlanger(const float* send, Stereo32* out, int frames);
};

}  // namespace tonvaro
