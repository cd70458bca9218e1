// Writes the factory sound bank "Tonvaro.sfx": a plain "sfbk" bank whose
// bank-0 presets are groups of single samples (group 1 the kicks), each
// sample on its own key low 0, 1, 2 ... with root key 60, and whose bank-1
// presets are instruments split across the keyboard. Every sound is
// synthesized here.
#include <cstdio>
#include <string>

#include "platform/plist/AtomicWrite.h"
#include "tools/soundbank/Palette.h"
#include "tools/soundbank/SoundFontWriter.h"

namespace {

using namespace tonvaro;
using namespace tonvaro::soundbank;

// Appends a sample and returns its position, which is what sampleId() expects.
int addSample(soundfont::Bank& bank, const std::string& name, const Signal& signal, int root, size_t loopStart,
              size_t loopEnd) {
    soundfont::Sample sample;
    sample.name = name;
    sample.frames = toPcm16(signal);
    sample.rate = uint32_t(kRate);
    sample.rootPitch = uint8_t(root);
    sample.loopStart = uint32_t(loopStart);
    // A loopEnd of 0 means no loop, and the whole sample is recorded as the range instead; it
    // repeats only if the zone also has looping().
    sample.loopEnd = uint32_t(loopEnd ? loopEnd : signal.size());
    bank.samples.push_back(std::move(sample));
    return int(bank.samples.size() - 1);
}

// Makes one instrument and one preset that plays it under the same name. The preset's only bag has
// no key range, so the split across keys is decided by the instrument's zones alone.
void addPreset(soundfont::Bank& bank, const std::string& name, int number, int bankNumber,
               std::vector<soundfont::Zone> zones) {
    bank.instruments.push_back({name, std::move(zones)});
    const int instrument = int(bank.instruments.size() - 1);
    bank.presets.push_back({name, uint16_t(number), uint16_t(bankNumber), {{soundfont::instrument(instrument)}}});
}

void addGroups(soundfont::Bank& bank) {
    int number = 0;
    for (const Group& group : drumGroups()) {
        std::vector<soundfont::Zone> zones;
        int key = 0;
        for (const Sound& sound : group.sounds) {
            const int sample = addSample(bank, sound.name, sound.signal, 60, 0, 0);
            // Each sound gets a single key: the third kick answers to key 2 only.
            zones.push_back({soundfont::keyRange(key, key), soundfont::rootKey(60), soundfont::sampleId(sample)});
            ++key;
        }
        addPreset(bank, group.name, number++, 0, std::move(zones));
    }
}

void addInstruments(soundfont::Bank& bank) {
    int number = 0;
    for (const PlayableInstrument& instrument : playableInstruments()) {
        std::vector<soundfont::Zone> zones;
        for (const Split& split : instrument.splits) {
            // Fifteen characters, a space and up to three digits make at most 19, the longest name
            // the writer keeps, so the root number is never cut off.
            const std::string name = instrument.name.substr(0, 15) + " " + std::to_string(split.root);
            const int sample = addSample(bank, name, split.signal, split.root, split.loopStart, split.loopEnd);
            soundfont::Zone zone{soundfont::keyRange(split.low, split.high)};
            // Decaying sounds such as the bell have both loop points at 0 and play through once.
            // No root key is needed here, because addSample stored it with the sample.
            if (split.loopEnd > split.loopStart) zone.push_back(soundfont::looping());
            zone.push_back(soundfont::sampleId(sample));
            zones.push_back(std::move(zone));
        }
        // Numbers start at 0 again, since bank 1 keeps these presets apart from the groups.
        addPreset(bank, instrument.name, number++, 1, std::move(zones));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.sfx>\n", argv[0]);
        return 2;
    }
    soundfont::Bank bank;
    addGroups(bank);
    addInstruments(bank);
    // The whole bank is built in memory before the output path is touched.
    const std::vector<uint8_t> bytes = soundfont::write(bank);
    if (!plist::writeBytesAtomic(argv[1], bytes)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
