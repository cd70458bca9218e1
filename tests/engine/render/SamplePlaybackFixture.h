#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "engine/core/QBParameters.h"
#include "tests/engine/render/VoiceSession.h"
#include "tests/engine/store/SampleCacheFixture.h"
#include "tests/support/FakeHost.h"

namespace tonvaro::test {

inline constexpr int kSampleRate = 44100;

// The sample pool's engine, rendered like a VoiceSession at the samples'
// own rate (so note 60 plays a sample one frame per output frame). Captures
// part 0's oversampled voice sum.
class SamplePlaybackTest : public SamplePoolTest {
public:
    FakeHost host;
    std::vector<float> voices;

    SamplePlaybackTest() {
        engine->init(2, kSampleRate);
        host.sampleRate = kSampleRate;
        host.giveMusicalContext = host.giveTransportState = host.giveMidiOutput = false;
        host.attach(*engine);
        for (const one_parameter& row : QBPatternParameterList()) engine->setDefaultParameterValue(row.number, 0);
        for (const one_parameter& row : QBPartParameterList()) engine->setDefaultParameterValue(row.number, 0);
    }

    void set(int number, float value) { engine->setParameter(QBParam(number), value, 0); }
    one_part_param& part() { return engine->partRecord(0); }

    // Imports the frames as part 0's own sample and applies what the import queued.
    void importFrames(const std::vector<int16_t>& frames) {
        std::string error;
        ASSERT_TRUE(engine->importSample(0, writeMono16("s.wav", frames, kSampleRate).string(), std::nullopt, &error))
            << error;
        render(64);
        voices.clear();
    }

    one_voice* play(int key, int velocityWord = 127) {
        const int32_t index = engine->internalNoteON(key, velocityWord, 0, 0);
        return index < 0 ? nullptr : &engine->tavVoice[index];
    }

    void render(uint64_t frames, uint32_t span = 512) {
        host.render(*engine, frames, span, [&, done = uint64_t(0)](uint64_t total) mutable {
            const auto n = uint32_t(total - done);
            done = total;
            voices.insert(voices.end(), engine->partOverMix[0], engine->partOverMix[0] + 2 * n);
        });
    }

    // The captured signal's RMS between two times in seconds.
    double rmsBetween(double from, double to) const {
        const double rate = 2.0 * kSampleRate;
        return rmsOf(voices, size_t(from * rate), size_t(to * rate));
    }
    // The last oversampled sample louder than `floor`, in output frames.
    double lastSoundingFrame(float floor = 1e-3f) const {
        for (size_t i = voices.size(); i-- > 0;)
            if (std::abs(voices[i]) > floor) return double(i) / 2.0;
        return 0;
    }
};

// `frames` frames of a sine with `period` frames per cycle.
inline std::vector<int16_t> sineFrames(int frames, double period, double amplitude = 16000) {
    std::vector<int16_t> v(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        v[size_t(i)] = int16_t(std::lround(amplitude * std::sin(2 * std::numbers::pi * i / period)));
    return v;
}

}  // namespace tonvaro::test
