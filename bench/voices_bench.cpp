#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/QBDSP.h"
#include "engine/core/QBParameters.h"

// The voice renderer through the whole engine at 48 kHz: 32 held voices
// (8 polyphonic parts of 4, part p playing notes 48 + p + 7v) of one sound,
// rendered in blocks of the given size. The engine's fixed cost per block
// (the part mix and effects of all 16 parts) is the "no voices" case.
//
// Counters: voice_sample (time per voice per output sample, the engine's
// fixed cost included) and realtime (seconds of audio per second of CPU).

namespace {

using namespace tonvaro;

constexpr double kRate = 48000;
constexpr int kSoundingParts = 8;
constexpr int kVoicesPerPart = 4;
constexpr int kVoiceCount = kSoundingParts * kVoicesPerPart;

enum class Sound { None, Saw, SuperSawLowPass, BankInstrument };

constexpr int kBankInstrument = 0x8003;  // part type of the factory bank's looped "Organ" (bank-1 preset 3)

std::unique_ptr<QBDSP> makeEngine(Sound sound) {
    auto engine = std::make_unique<QBDSP>();
    engine->init(2, kRate);
    for (const one_parameter& row : QBPatternParameterList()) engine->setDefaultParameterValue(row.number, 0);
    for (int p = 0; p < kParts; ++p) {
        for (const one_parameter& row : QBPartParameterList())
            engine->setDefaultParameterValue(QBParam(p * 64 + row.number), 0);
    }
    if (sound == Sound::None) return engine;
    if (sound == Sound::BankInstrument && !QBDSP::sfbank) QBDSP::loadSoundBank("Tonvaro.sfx");
    for (int p = 0; p < kSoundingParts; ++p) {
        const auto set = [&](int number, float value) { engine->setParameter(QBParam(p * 64 + number), value, 0); };
        set(25, 1);  // polyphonic
        if (sound == Sound::Saw) {
            set(1, 0);  // "SAW"
        } else if (sound == Sound::BankInstrument) {
            set(1, float(kBankInstrument));
        } else {
            set(1, 4);  // "SuperSAW", half detune and mix
            set(2, 0.5f);
            set(3, 0.5f);
            set(15, 1);  // "LP"
            set(12, 0.5f);
            set(13, 0.8f);
        }
        for (int v = 0; v < kVoicesPerPart; ++v) engine->internalNoteON(48 + 7 * v + p, 100, 0, p);
    }
    return engine;
}

void renderVoices(benchmark::State& state, Sound sound) {
    const auto frames = uint32_t(state.range(0));
    auto engine = makeEngine(sound);
    double sampleTime = 0;
    for (int i = 0; i < 16; ++i) {  // past the voices' start
        engine->processWithEvents(sampleTime, frames, nullptr, nullptr);
        sampleTime += frames;
    }
    if (sound != Sound::None && engine->voicesBusy() != kVoiceCount) {
        state.SkipWithError("the voices did not all sound");
        return;
    }
    for (auto _ : state) {
        engine->processWithEvents(sampleTime, frames, nullptr, nullptr);
        sampleTime += frames;
        benchmark::DoNotOptimize(engine->outputBus[0][0]);
    }
    const double voiceSamples = double(frames) * kVoiceCount;
    state.counters["voice_sample"] =
        benchmark::Counter(voiceSamples, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["realtime"] = benchmark::Counter(frames / kRate, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Voices32SuperSawLowPass(benchmark::State& state) { renderVoices(state, Sound::SuperSawLowPass); }
void BM_Voices32Saw(benchmark::State& state) { renderVoices(state, Sound::Saw); }
void BM_VoicesNone(benchmark::State& state) { renderVoices(state, Sound::None); }
// The held notes bench/bank_voice_vs_fluidsynth.py plays through FluidSynth.
void BM_Voices32BankInstrument(benchmark::State& state) { renderVoices(state, Sound::BankInstrument); }

}  // namespace

BENCHMARK(BM_Voices32SuperSawLowPass)->Arg(64)->Arg(512);
BENCHMARK(BM_Voices32Saw)->Arg(64)->Arg(512);
BENCHMARK(BM_VoicesNone)->Arg(64)->Arg(512);
BENCHMARK(BM_Voices32BankInstrument)->Arg(64)->Arg(512);
