#pragma once

#include <cstdint>

#include "engine/core/QBDSP.h"
#include "platform/rt.h"

namespace tonvaro {

// A part's modulator: once per block it computes a control curve on the
// engine's envelope grid from one of nine shapes, scaled by a depth smoothed
// over the block, for one target of its part. The type is 0 ("None") or
// 1 + shape × 6 + target (1..54).
//
// Created once per part and bank by the engine; the setters run where the
// engine applies parameters (render thread, or while nothing renders).
class QBMOD {
public:
    enum class Shape : int32_t {
        None = -1,
        EgUp,
        EgDown,
        Lfo,
        LfoBpm,
        SawUpBpm,
        SawDownBpm,
        SquareUpBpm,
        SquareDownBpm,
        SampleHoldBpm,
    };
    enum class Target : int32_t { None = -1, Filter, Pitch, Level, Pan, Osc, Ifx };

    static constexpr int32_t kTypes = 55;  // 0 and 1..54
    static constexpr int32_t kInitialHoldPoints = 40000;
    // Period in beats of the tempo-synced shapes, chosen by the speed.
    static constexpr float bpm_timings[16] = {16,   8,        4,    3,    2,         1.5f,  1.333333f, 1,
                                              0.75f, 0.666667f, 0.5f, 0.333333f, 0.25f, 0.166667f, 0.125f, 0.0625f};

    // `engine` must outlive the modulator; it supplies the grid and tempo.
    explicit QBMOD(QBDSP* engine);

    TONVARO_RT static Shape shapeOf(int32_t type);
    TONVARO_RT static Target targetOf(int32_t type);

    // "Mod type": stores the type, recomputes the rate and restarts the LFO phase.
    TONVARO_RT void setModulatorType(int32_t type);
    // "Mod Speed" 0..1: stores the speed and derives the current shape's rate.
    TONVARO_RT void setSpeed(float value);
    // "Mod Depth" 0..1: the depth the next block ramps to.
    TONVARO_RT void setDepth(float value);
    // The rates follow the tempo and the block length; called after either changes.
    TONVARO_RT void tempoChanged();
    // The next block starts at the target depth instead of ramping to it.
    TONVARO_RT void skipInterpolations();

    // --- Render thread, once per block ---
    // Renders the block's depth ramp and, for every type but "None", its
    // curve; a note start of `part` restarts the EG, tempo-synced and
    // sample-and-hold shapes.
    TONVARO_RT void renderModulator(int32_t part);

    // Each adds the block's curve (scaled by the depth ramp) to the engine
    // buffer of its own target, at grid points 0..iEU, and does nothing for
    // the types of other targets. Filter and pitch follow the depth squared.
    TONVARO_RT void addFilterModulation();  // filterEnv
    TONVARO_RT void addPitchModulation();   // both pitchEnv rows, in semitones
    TONVARO_RT void addAmpModulation();     // ampEnv, held to 0..3
    TONVARO_RT void addPan();               // panEnv, held to -1..1
    // "OSC" types: adds the curve times `scale` to the given grid points.
    TONVARO_RT void addOscEditModulation(float* points, float scale);
    // "IFX" types: adds the curve to the insert effect's edit points; true
    // when it did.
    TONVARO_RT bool addIfxEditModulation(float* points);

    // Oscillator-edit value of an "OSC" type at a grid point, or at an
    // oversampled sample position (interpolated between grid points); 0 for
    // other types.
    TONVARO_RT float getOscEditAtPoint(int32_t point) const;
    TONVARO_RT float getOscEditAtSample(int32_t position) const;

    float depthTarget = 0;   // "Mod Depth"
    float depthCurrent = 0;  // depth reached at the end of the last block
    float speed = 0;         // "Mod Speed"
    uint32_t phase = 0;      // LFO phase (2^32 = one cycle); countdown of the sample and hold
    float egTime = 0;        // elapsed time of the EG shapes (the curve ends at 1)
    float egRate = 0;        // egTime increment per grid point
    uint32_t lfoRate = 0;    // phase increment per grid point
    int32_t holdPoints = kInitialHoldPoints;  // grid points per sample-and-hold step
    float lastValue = 0;     // last rendered value
    float values[kEnvelopePoints] = {};       // [0] the block start, [1..iEU] this block's points
    float depthPoints[kEnvelopePoints] = {};  // [0] the depth at the block start, [1..iEU] the ramp
    int32_t modulatorType = 0;
    QBDSP* engine = nullptr;

private:
    TONVARO_RT bool isOscType() const { return targetOf(modulatorType) == Target::Osc; }

    // Render steps (QBMOD_render.cpp).
    TONVARO_RT void rampDepth();
    TONVARO_RT float envelopePoint(bool note);
    TONVARO_RT float freeLfoPoint();
    TONVARO_RT float syncedPoint(Shape shape, bool note);
    TONVARO_RT float sampleHoldPoint(bool note);
    TONVARO_RT float newRandomValue();
    // The last grid point of the block (iEU, within the point buffers).
    TONVARO_RT uint32_t lastPoint() const;
    // The modulation at grid point k: the curve times the depth, or times
    // the depth squared (filter and pitch).
    float modulationAt(uint32_t k) const { return values[k] * depthPoints[k]; }
    float squaredModulationAt(uint32_t k) const { return values[k] * depthPoints[k] * depthPoints[k]; }
};

}  // namespace tonvaro
