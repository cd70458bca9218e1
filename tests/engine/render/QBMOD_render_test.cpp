/*
 * Checks what a modulator writes when it renders blocks, and how those values reach the engine's
 * envelope buffers. The fixture tests set the grid by hand, place note starts in the engine's
 * per-point masks, render, and then read the raw shape in values and the gliding depth in
 * depthPoints. The add methods then combine both into filter, pitch, level, pan, OSC or IFX
 * buffers, which the tests reset first because the results build on what is already there. The
 * last tests drive modulators owned by the engine's part records, once through the block renderer
 * and once over many types, speeds, sample rates and block lengths.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/render/QBMOD.h"
#include "tests/engine/render/RenderSession.h"
#include "tests/support/AllocationCounter.h"

namespace tonvaro {
namespace {

// One full turn of the 32-bit phase, 2^32. An lfoRate of kCycle / 16 is an exact integer, so a
// cycle takes exactly 16 grid points and the edges of saws and squares land on known points.
constexpr double kCycle = 4294967296.0;
constexpr uint32_t kPoints = 16;  // grid points per block in these tests
constexpr int kPart = 3;

// A modulator on an engine whose envelope grid is set by hand: 16 points
// of 32 frames per block at 44.1 kHz, 120 BPM.
class ModulatorRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine->iEU = kPoints;
        engine->kEU = float(kPoints);
        engine->EU_STEP = 32.0f / 44100.0f;
        engine->EU_NORM = 1.0f / 64.0f;
        engine->currentTempo = 120.0;
        engine->patternParams.beatCoeff = 1.0;
    }

    // Ends with skipInterpolations so the depth is already at its target and the next block holds
    // it constant. It must follow setDepth, or the block would glide from the old depth.
    void use(int type, float speed, float depth) {
        mod.setModulatorType(type);
        mod.setSpeed(speed);
        mod.setDepth(depth);
        mod.skipInterpolations();
    }
    // Renders a block, with a note start of `part` at `notePoint` (0: none).
    void render(uint32_t notePoint = 0, int part = kPart) {
        // Each entry of noteOnEnv is a bit mask for one grid point, with bit n standing for part
        // n. Old marks are cleared first, or a note from the previous block would restart the
        // shape again.
        std::fill(std::begin(engine->noteOnEnv), std::end(engine->noteOnEnv), uint16_t(0));
        if (notePoint > 0) engine->noteOnEnv[notePoint] = uint16_t(1u << part);
        mod.renderModulator(kPart);
    }
    // Leaves out index 0, so the values of consecutive blocks can be joined without repeating a
    // point.
    std::vector<float> blockValues() const { return {mod.values + 1, mod.values + kPoints + 1}; }

    // Declared before mod because mod's initializer takes this pointer. Members are destroyed in
    // reverse order, so the engine also outlives the modulator.
    std::unique_ptr<QBDSP> engine = std::make_unique<QBDSP>();
    QBMOD mod{engine.get()};
};

TEST_F(ModulatorRenderTest, NoneOnlyRampsTheDepthAndTouchesNoTarget) {
    mod.setDepth(0.5f);
    // A marker value: type 0 must leave it in place even though a note starts in this block. It
    // also gives the add methods something non-zero that would show up if they wrote to a target.
    std::fill(std::begin(mod.values), std::end(mod.values), 0.25f);
    render(1);
    for (uint32_t k = 0; k <= kPoints; ++k) EXPECT_FLOAT_EQ(mod.depthPoints[k], 0.5f * float(k) / kPoints) << k;
    EXPECT_FLOAT_EQ(mod.depthCurrent, 0.5f);
    EXPECT_EQ(mod.values[3], 0.25f);

    float points[kEnvelopePoints] = {};
    mod.addFilterModulation();
    mod.addPitchModulation();
    mod.addAmpModulation();
    mod.addPan();
    mod.addOscEditModulation(points, 24.0f);
    EXPECT_FALSE(mod.addIfxEditModulation(points));
    for (uint32_t k = 0; k <= kPoints; ++k) {
        ASSERT_EQ(engine->filterEnv[k], 0);
        ASSERT_EQ(engine->pitchEnv[0][k], 0);
        ASSERT_EQ(engine->pitchEnv[1][k], 0);
        ASSERT_EQ(engine->ampEnv[k], 0);
        ASSERT_EQ(engine->panEnv[k], 0);
        ASSERT_EQ(points[k], 0);
    }
    EXPECT_EQ(mod.getOscEditAtPoint(2), 0);
}

TEST_F(ModulatorRenderTest, DepthGlidesOverOneBlockFromWhereTheLastEnded) {
    // The type here matters little; use() settles the depth at 0.2 so that the following setDepth
    // starts a glide from a known place. Point 8 of 16 is then 0.2 + 0.8 * 8 / 16 = 0.6.
    use(13, 0.5f, 0.2f);
    mod.setDepth(1.0f);
    render();
    EXPECT_FLOAT_EQ(mod.depthPoints[0], 0.2f);
    EXPECT_FLOAT_EQ(mod.depthPoints[kPoints / 2], 0.6f);
    EXPECT_FLOAT_EQ(mod.depthPoints[kPoints], 1.0f);
    render();
    for (uint32_t k = 0; k <= kPoints; ++k) EXPECT_FLOAT_EQ(mod.depthPoints[k], 1.0f) << k;
}

TEST_F(ModulatorRenderTest, PitchEgUpRaisesBothOscillatorsByFortyEightSemitonesAtTheNoteStart) {
    // At the note start the envelope value is 1, so the peak is 48 * depth * depth: depth 0.5
    // gives 48 * 0.25 = 12 semitones.
    const struct {
        float depth, peak;
    } cases[] = {{1.0f, 48.0f}, {0.5f, 12.0f}};  // the depth acts squared on pitch
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        use(2, 0.5f, c.depth);
        render(5);
        // The two rows are filled as one run of floats. Without this the second case would add to
        // the pitch left by the first.
        std::fill(&engine->pitchEnv[0][0], &engine->pitchEnv[0][0] + 2 * kEnvelopePoints, 0.0f);
        mod.addPitchModulation();
        for (int row = 0; row < 2; ++row) {
            EXPECT_FLOAT_EQ(engine->pitchEnv[row][5], c.peak);
            // At speed 0.5 the curve lasts about 1.56 s, while these 11 points cover about 8 ms.
            // It therefore cannot reach its floor here, and strict comparisons hold.
            for (uint32_t k = 6; k <= kPoints; ++k) {
                EXPECT_LT(engine->pitchEnv[row][k], engine->pitchEnv[row][k - 1]) << k;  // falls back
                EXPECT_GT(engine->pitchEnv[row][k], 0.0f);
            }
        }
    }
}

TEST_F(ModulatorRenderTest, OnlyTheOwnPartsNoteStartsRestartTheShape) {
    use(2, 0.0f, 1.0f);
    // A block is 16 * 32 = 512 frames, about 11.6 ms, so the curve ends within the first one and
    // the value no longer moves. That is why the next check can compare with rest exactly.
    for (int i = 0; i < 4; ++i) render();  // 6.25 ms: long over
    const float rest = mod.values[kPoints];
    EXPECT_NEAR(rest, 0.0f, 1e-3f);
    render(4, kPart + 1);
    EXPECT_EQ(mod.values[4], rest);
    render(4, kPart);
    EXPECT_EQ(mod.values[4], 1.0f);
}

// The envelope's curve ends, and stays at its floor, after its duration.
TEST_F(ModulatorRenderTest, EnvelopeCurvesLastTheirDuration) {
    // In grid points of about 0.726 ms these are roughly 8.6, 2150 and 86000 points. The longest
    // needs about 5400 blocks, well under the loop's limit, which only stops a curve that never
    // ends.
    const struct {
        float speed;
        double seconds;
    } cases[] = {{0.0f, 0.00625}, {0.5f, 1.56006}, {1.0f, 62.5}};
    for (int type : {1, 7}) {  // EG Up and EG Down
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "type " << type << " speed " << c.speed);
            use(type, c.speed, 1.0f);
            render(1);
            EXPECT_EQ(mod.values[1], type == 1 ? 1.0f : -1.0f);
            // Grid points from the note start until the value stops moving.
            float previous = mod.values[1];
            // Counts the steps on which the value still changed. Point 1 is the baseline, so the
            // first block starts comparing at point 2 and later blocks at point 1.
            int64_t points = 0;
            bool ended = false;
            for (int block = 0; block < 100000 && !ended; ++block) {
                if (block > 0) render();
                for (uint32_t k = block == 0 ? 2 : 1; k <= kPoints && !ended; ++k) {
                    // Two equal neighbours mean the end, which relies on the curve changing at
                    // each point until then.
                    ended = mod.values[k] == previous;
                    previous = mod.values[k];
                    points += ended ? 0 : 1;
                }
            }
            ASSERT_TRUE(ended);
            EXPECT_NEAR(previous, 0.0f, 1e-3f);
            // The count is whole points while 6.25 ms is about 8.6 of them, so one grid step is
            // allowed on top of the 1 percent.
            EXPECT_NEAR(double(points) * engine->EU_STEP, c.seconds, c.seconds * 0.01 + engine->EU_STEP);
            render();
            for (float v : blockValues()) EXPECT_EQ(v, previous);
        }
    }
}

// One cycle of the synced shapes spans 16 grid points here.
TEST_F(ModulatorRenderTest, SyncedShapesRestartTheirCycleAtANote) {
    // A triangle that starts at 0 and rises: x = 0, 0.25, 0.5 and 0.75 give 0, 1, 0 and -1. The
    // outer abs folds the last quarter back up towards 0.
    const auto tri = [](double x) { return 2.0 * std::abs(1.0 - std::abs(2.0 * x - 0.5)) - 1.0; };
    const struct {
        int type;
        std::function<double(double)> shape;
    } cases[] = {
        {19, tri},                                             // LFO BPM
        {25, [](double x) { return 2.0 * x - 1.0; }},         // Saw Up
        {31, [](double x) { return 1.0 - 2.0 * x; }},         // Saw Down
        {37, [](double x) { return x >= 0.5 ? 1.0 : -1.0; }},  // Square Up
        {43, [](double x) { return x >= 0.5 ? -1.0 : 1.0; }},  // Square Down
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        use(c.type, 0.5f, 1.0f);
        // Moves the phase away from 0 before the note, so that a shape which failed to restart
        // would be out of step.
        render();
        // Written after use(), because setting the type or speed computes lfoRate anew.
        mod.lfoRate = uint32_t(kCycle / 16);
        render(3);
        // Phase 0 falls on the note's own point, so point 3 reads shape(0) and point 16 reads
        // shape(13/16).
        for (uint32_t k = 3; k <= kPoints; ++k) EXPECT_NEAR(mod.values[k], c.shape(double(k - 3) / 16), 1e-6) << k;
        render();  // the cycle carries on and wraps
        // Point 1 follows on with 14/16 and point 3 is back at (3 + 13) % 16 = 0, which shows the
        // wrap with no note in this block.
        for (uint32_t k = 1; k <= kPoints; ++k)
            EXPECT_NEAR(mod.values[k], c.shape(double((k + 13) % 16) / 16), 1e-6) << k;
    }
}

TEST_F(ModulatorRenderTest, FreeLfoRunsThroughNotesAndSwingsTheWholeRange) {
    use(14, 0.5f, 1.0f);  // "Pitch ← LFO"
    mod.lfoRate = uint32_t(kCycle / 16);
    render(1);
    // One step into the cycle is 1/16, where the triangle is at 0.25. A restart at this note would
    // have given 0.
    EXPECT_NEAR(mod.values[1], 0.25, 1e-6);  // the note did not restart it
    EXPECT_NEAR(mod.values[4], 1.0, 1e-6);
    EXPECT_NEAR(mod.values[12], -1.0, 1e-6);

    std::fill(&engine->pitchEnv[0][0], &engine->pitchEnv[0][0] + 2 * kEnvelopePoints, 0.0f);
    mod.addPitchModulation();
    EXPECT_FLOAT_EQ(engine->pitchEnv[0][4], 24.0f);
    EXPECT_FLOAT_EQ(engine->pitchEnv[1][12], -24.0f);
}

TEST_F(ModulatorRenderTest, SampleAndHoldKeepsEachValueForItsGridPoints) {
    use(49, 0.5f, 1.0f);
    // Set after use(), which would replace it with a count derived from speed and tempo.
    mod.holdPoints = 5;
    engine->random.seed(7);
    render(2);
    std::vector<float> seen = blockValues();
    render();
    const std::vector<float> next = blockValues();
    seen.insert(seen.end(), next.begin(), next.end());
    // seen[i] is grid point i + 1; the note at point 2 starts the first value.
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_GE(seen[i], -1.0f);
        EXPECT_LT(seen[i], 1.0f);
        const bool newValue = i >= 1 && (i - 1) % 5 == 0;
        if (newValue)
            EXPECT_NE(seen[i], seen[i - 1]) << i;
        else
            EXPECT_EQ(seen[i], seen[i - 1]) << i;
    }

    // The engine's seeded source makes the sequence repeatable.
    QBMOD again(engine.get());
    again.setModulatorType(49);
    again.holdPoints = 5;
    engine->random.seed(7);
    // The render() helper works on mod only, so the same note mark at point 2 is set by hand here.
    std::fill(std::begin(engine->noteOnEnv), std::end(engine->noteOnEnv), uint16_t(0));
    engine->noteOnEnv[2] = uint16_t(1u << kPart);
    again.renderModulator(kPart);
    EXPECT_EQ(again.values[2], seen[1]);
    EXPECT_EQ(again.values[7], seen[6]);

    // Without the restart the running hold would change at points 5, 10 and 15 of this block. With
    // it, points 9 to 13 share one value and 14 takes a new one.
    render(9);  // a note restarts the hold
    EXPECT_EQ(mod.values[9], mod.values[13]);
    EXPECT_NE(mod.values[14], mod.values[13]);
}

// Every type reaches the buffer of its own target, with its scale, and no other.
TEST_F(ModulatorRenderTest, EachTypeReachesOnlyItsTarget) {
    // The order matters twice: it follows (type - 1) % 6, and it indexes the vector that runAll
    // returns.
    enum Buffer { kFilter, kPitch, kLevel, kPan, kOsc, kIfx };
    struct Case {
        int type;
        float value, depth, before, after;
    };
    // Each row gives the buffer content before and after. Filter: 0.5 + 0.8 * 0.5 * 0.5 = 0.7.
    // Pitch EG: 0.8 * 0.25 * 48 = 9.6. Level EG Up from 1: 1 + 2 * 0.5 * 0.8 = 1.8. Pan: 1.25 *
    // 0.5 * 0.8 = 0.5, held to -1 to 1. OSC and IFX use the depth unsquared: 24 * 0.5 * 0.8 = 9.6.
    const Case cases[] = {
        {1, 0.8f, 0.5f, 0.5f, 0.7f},     // filter: depth squared
        {2, 0.8f, 0.5f, 0.0f, 9.6f},     // pitch, EG: 48 semitones
        {14, 0.8f, 0.5f, 0.0f, 4.8f},    // pitch, LFO: 24 semitones
        {3, 0.8f, 0.5f, 1.0f, 1.8f},     // level, EG Up: twice the depth
        {9, 0.8f, 0.5f, 1.0f, 1.44f},    // level, others: 1.1 times
        {3, 1.0f, 1.0f, 1.5f, 3.0f},     // level never above 3
        {9, -1.0f, 1.0f, 1.0f, 0.0f},    // nor below 0
        {4, 0.8f, 0.5f, 0.0f, 0.5f},     // pan: 1.25 times
        {52, 1.0f, 1.0f, 0.5f, 1.0f},    // held to the right
        {10, -1.0f, 1.0f, -0.5f, -1.0f}, // and to the left
        {5, 0.8f, 0.5f, 0.0f, 9.6f},     // OSC: the caller's scale (24)
        {6, 0.8f, 0.5f, 0.0f, 0.18f},    // IFX, EG: 0.45 times
        {18, 0.8f, 0.5f, 0.0f, 0.4f},    // IFX, others
    };
    const auto bufferOf = [](int type) { return Buffer((type - 1) % 6); };
    const auto runAll = [&](int type, float value, float depth, float before) {
        use(type, 0.5f, depth);
        render();
        // The block is rendered first to fill depthPoints with a constant depth, then the shape is
        // overwritten, so the result depends only on the target's scale.
        std::fill(std::begin(mod.values), std::end(mod.values), value);
        std::fill(std::begin(engine->filterEnv), std::end(engine->filterEnv), before);
        std::fill(&engine->pitchEnv[0][0], &engine->pitchEnv[0][0] + 2 * kEnvelopePoints, before);
        std::fill(std::begin(engine->ampEnv), std::end(engine->ampEnv), before);
        std::fill(std::begin(engine->panEnv), std::end(engine->panEnv), before);
        static float osc[kEnvelopePoints], ifx[kEnvelopePoints];
        std::fill(std::begin(osc), std::end(osc), before);
        std::fill(std::begin(ifx), std::end(ifx), before);
        mod.addFilterModulation();
        mod.addPitchModulation();
        mod.addAmpModulation();
        mod.addPan();
        mod.addOscEditModulation(osc, 24.0f);
        EXPECT_EQ(mod.addIfxEditModulation(ifx), bufferOf(type) == kIfx);
        return std::vector<float>{engine->filterEnv[kPoints], engine->pitchEnv[0][kPoints], engine->ampEnv[kPoints],
                                  engine->panEnv[kPoints],    osc[kPoints],                ifx[kPoints]};
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const std::vector<float> got = runAll(c.type, c.value, c.depth, c.before);
        EXPECT_NEAR(got[bufferOf(c.type)], c.after, 1e-5f);
        if (bufferOf(c.type) == kPitch) { EXPECT_EQ(engine->pitchEnv[1][kPoints], got[kPitch]); }
    }
    // Value 0.5 on a start of 0.25 stays inside the limits of pan and filter (0.875 and 0.75), so
    // no clamp can hide a write.
    for (int type = 1; type < QBMOD::kTypes; ++type) {
        SCOPED_TRACE(type);
        const std::vector<float> got = runAll(type, 0.5f, 1.0f, 0.25f);
        for (int b = kFilter; b <= kIfx; ++b) {
            if (b == bufferOf(type))
                EXPECT_NE(got[b], 0.25f);
            else
                EXPECT_EQ(got[b], 0.25f);
        }
    }
}

// Through the block renderer: a voice start of the part restarts its
// "Pitch ← EG Up" on the grid point where the voice starts; another part's
// modulator runs on.
TEST(ModulatorInTheRenderer, ANoteStartOfThePartRestartsItsEnvelope) {
    test::RenderSession s(false);
    QBDSP& e = s.e();
    for (int p : {2, 3}) {
        // Parameter numbers are part * 64 plus an offset: 16 is the type, 17 the speed and 18 the
        // depth. Part 2 therefore uses 144, 145 and 146.
        e.setParameter(QBParam(p * 64 + 16), 2.0f, 0);  // "Pitch ← EG Up"
        e.setParameter(QBParam(p * 64 + 17), 0.0f, 0);  // 6.25 ms
        e.setParameter(QBParam(p * 64 + 18), 1.0f, 0);
    }
    s.render(8192, 4096);  // the curves have run out
    const QBMOD& own = *e.partRecord(2).modulator;
    const QBMOD& other = *e.partRecord(3).modulator;
    ASSERT_NEAR(own.values[e.iEU], 0.0f, 1e-3f);

    ASSERT_GE(e.internalNoteON(60, 100, 1000, 2), 0);
    s.render(4096, 4096);
    // The first grid point after frame 1000: the position in points is cut to an integer and 1 is
    // added. With 32 frames per point, 31.25 becomes 31 and then 32. It is read after the render
    // because EU_NORM depends on the block's grid.
    const auto point = uint32_t(e.EU_NORM * 2.0f * 1000.0f) + 1;
    EXPECT_EQ(own.values[point], 1.0f);
    EXPECT_NEAR(own.values[point - 1], 0.0f, 1e-3f);
    EXPECT_LT(own.values[point + 1], 1.0f);
    EXPECT_EQ(own.depthPoints[point], 1.0f);
    for (uint32_t k = 0; k <= e.iEU; ++k) EXPECT_NEAR(other.values[k], 0.0f, 1e-3f) << k;
}

// Sets the engine's envelope grid for blocks of `frames` frames, as the
// block renderer does, and retimes the modulator.
void setGrid(QBDSP& e, QBMOD& mod, uint32_t frames) {
    // At least one point, so the divisions by kEU below stay defined for very short blocks. For
    // 512 frames and 16 points, EU_NORM is 16 / 1024 = 1/64, as in the fixture above.
    e.kEU = std::max(1.0f, std::round(float(frames) / e.kEnvelopeUndersample));
    e.iEU = uint32_t(e.kEU);
    e.EU_STEP = e.k1_SAMPLERATE_OVERSAMPLE * 2.0f * float(frames) / e.kEU;
    e.EU_NORM = e.kEU / (2.0f * float(frames));
    // Must come last, since the rates are computed from the new EU_STEP.
    mod.tempoChanged();
}

// Every type, at slow, middle and fast speeds and two sample rates, renders
// finite values within its range into every target over a few seconds of
// notes and changing block lengths, without allocating.
TEST(ModulatorTypes, EveryTypeStaysFiniteAndBounded) {
    constexpr int kModPart = 6;
    for (double rate : {44100.0, 48000.0}) {
        auto engine = std::make_unique<QBDSP>();
        QBDSP& e = *engine;
        e.init(2, rate);
        QBMOD& mod = *e.partRecord(kModPart).modulator;
        for (int type = 0; type < QBMOD::kTypes; ++type) {
            for (float speed : {0.0f, 0.5f, 1.0f}) {
                SCOPED_TRACE(testing::Message() << rate << " Hz, type " << type << ", speed " << speed);
                e.setParameter(QBParam(kModPart * 64 + 16), float(type), 0);
                e.setParameter(QBParam(kModPart * 64 + 17), speed, 0);
                e.setParameter(QBParam(kModPart * 64 + 18), 1.0f, 0);
                static float osc[kEnvelopePoints], ifx[kEnvelopePoints];
                // Starts after the parameters are set and the trace message is built, so only the
                // block loop is counted.
                test::AllocationCounter allocations;
                // Results are gathered in one flag and checked after the loop, which spares an
                // assertion for each point.
                bool bounded = true;
                for (uint32_t done = 0, block = 0; done < uint32_t(3 * rate); ++block) {
                    const uint32_t frames = block % 3 == 2 ? 333 : 1024;
                    setGrid(e, mod, frames);
                    std::fill(std::begin(e.noteOnEnv), std::end(e.noteOnEnv), uint16_t(0));
                    // The point is 1 + block % iEU, so it stays within 1 to iEU for both block
                    // lengths.
                    if (block % 20 == 0) e.noteOnEnv[1 + block % e.iEU] = uint16_t(1u << kModPart);
                    mod.renderModulator(kModPart);
                    done += frames;

                    std::fill(std::begin(e.filterEnv), std::end(e.filterEnv), 0.5f);
                    std::fill(&e.pitchEnv[0][0], &e.pitchEnv[0][0] + 2 * kEnvelopePoints, 0.0f);
                    std::fill(std::begin(e.ampEnv), std::end(e.ampEnv), 1.0f);
                    std::fill(std::begin(e.panEnv), std::end(e.panEnv), 0.5f);
                    std::fill(std::begin(osc), std::end(osc), 0.0f);
                    std::fill(std::begin(ifx), std::end(ifx), 0.0f);
                    mod.addFilterModulation();
                    mod.addPitchModulation();
                    mod.addAmpModulation();
                    mod.addPan();
                    mod.addOscEditModulation(osc, 48.0f);
                    mod.addIfxEditModulation(ifx);
                    // Comparisons with NaN are false, so a NaN fails this test just as an
                    // out-of-range value does.
                    const auto within = [](float v, float low, float high) { return v >= low && v <= high; };
                    for (uint32_t k = 0; k <= e.iEU; ++k) {
                        bounded &= within(mod.values[k], -1.0001f, 1.0001f) && within(mod.depthPoints[k], 0, 1);
                        // The filter starts at 0.5 and moves by at most 1 either way at full
                        // depth, hence -0.5 to 1.5 plus a little rounding.
                        bounded &= within(e.filterEnv[k], -0.5001f, 1.5001f);
                        bounded &= within(e.pitchEnv[0][k], -48.01f, 48.01f) && e.pitchEnv[1][k] == e.pitchEnv[0][k];
                        bounded &= within(e.ampEnv[k], 0, 3) && within(e.panEnv[k], -1, 1);
                        bounded &= within(osc[k], -48.01f, 48.01f) && within(ifx[k], -1.0001f, 1.0001f);
                    }
                }
                EXPECT_TRUE(bounded);
                EXPECT_EQ(allocations.count(), 0u);
            }
        }
    }
}

}  // namespace
}  // namespace tonvaro
