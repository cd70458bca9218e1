#pragma once

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/QBDSP.h"
#include "platform/files/Resources.h"
#include "platform/files/ScratchDataRoot.h"
#include "tools/soundbank/SoundFontWriter.h"

namespace tonvaro::test {

namespace sf = soundfont;

inline sf::Sample fixtureSample(const char* name, int frames, uint8_t root, int8_t correction = 0) {
    sf::Sample s{name, {}, 32000, root, correction, 10, uint32_t(frames - 10)};
    for (int i = 0; i < frames; ++i) s.frames.push_back(int16_t(12000 * std::sin(0.05 * i)));
    return s;
}

// A small bank with the cases a reader must get right:
// - preset 0 of bank 0 ("Group A", attenuation 200): zones with key lows 0,
//   1 and 3 and one without a key range (four zones), an empty bag and a
//   zone without a sample;
// - a second bank-0 preset numbered 0 ("Group A Twin"), holding key low 2;
// - preset 1 of bank 0 ("Three Zones"): key lows 0, 1 and 3 only;
// - preset 0 of bank 1 ("Keys"): two key splits with tuning and loop offsets.
inline sf::Bank fixtureBank() {
    sf::Bank bank;
    bank.samples = {fixtureSample("Alpha", 400, 60), fixtureSample("Beta", 300, 64, -7), fixtureSample("Gamma", 200, 72)};
    bank.instruments = {
        {"Group A",
         {{sf::keyRange(0, 0), sf::rootKey(60), sf::sampleId(0)},
          {sf::keyRange(1, 1), sf::attenuation(100), sf::sampleId(1)},
          {},  // a bag without generators is no zone
          {sf::keyRange(3, 3), {sf::kKeyNumber, 64}, sf::sampleId(2), sf::keyRange(9, 9)},
          {sf::rootKey(60), sf::sampleId(0)},     // no key range
          {sf::keyRange(4, 4), sf::rootKey(60)}}},  // no sample
        {"Twin", {{sf::keyRange(2, 2), sf::sampleId(1)}}},
        {"Three", {{sf::keyRange(0, 0), sf::sampleId(0)}, {sf::keyRange(1, 1), sf::sampleId(1)},
                   {sf::keyRange(3, 3), sf::sampleId(2)}}},
        {"Keys",
         {{sf::keyRange(0, 59), sf::rootKey(48), {sf::kFineTune, uint16_t(-20)}, {sf::kCoarseTune, 1},
           {sf::kStartLoopOffset, uint16_t(-5)}, {sf::kEndLoopOffset, 4}, sf::looping(), sf::sampleId(0)},
          {sf::keyRange(60, 127), sf::sampleId(1)}}},
    };
    bank.presets = {
        {"Group A", 0, 0, {{sf::attenuation(200), sf::instrument(0)}}},
        {"Group A Twin", 0, 0, {{sf::instrument(1)}}},
        {"Three Zones", 1, 0, {{sf::instrument(2)}}},
        {"Keys", 0, 1, {{sf::instrument(3)}}},
    };
    return bank;
}

// Points the bundle resources at a scratch folder holding `bytes` as
// "Fixture.sfx" and loads it as the engine's factory bank; afterwards the
// build's own bank is loaded again.
class FixtureSoundBank {
public:
    explicit FixtureSoundBank(const std::vector<uint8_t>& bytes = sf::write(fixtureBank())) {
        files::setResourceFolderForTesting(root_.path());
        std::ofstream(root_.path() / "Fixture.sfx", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        std::filesystem::create_directories(root_.path() / "Waves");
        for (const char* name : {"b.tvw", "A.TVW", "c.wav"}) std::ofstream(root_.path() / "Waves" / name) << "x";
        QBDSP::loadSoundBank("Fixture.sfx");
    }
    ~FixtureSoundBank() {
        files::resetResourceFolderForTesting();
        QBDSP::loadSoundBank("Tonvaro.sfx");
    }

private:
    files::ScratchDataRoot root_;
};

}  // namespace tonvaro::test
