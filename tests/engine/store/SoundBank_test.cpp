/*
 * Checks that sound bank bytes become presets, zones and samples, and that QBDSP turns a loaded
 * bank into a catalogue and into the sample of a part. A small fixture bank with known odd cases
 * goes through SoundBankReader for the parsing and lookup tests. The catalogue and part tests
 * build a FixtureSoundBank instead and then look at QBDSP's static members, so there the fixture
 * has to exist before those members are read. The last test reads the bank shipped as a resource
 * and checks its order, key layout and loudness.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/core/QBDSP.h"
#include "engine/core/SoundBank.h"
#include "engine/store/SoundBankReader.h"
#include "platform/files/Resources.h"
#include "tests/engine/store/SoundBankFixture.h"

namespace tonvaro {
namespace {

using test::fixtureBank;
using test::FixtureSoundBank;
namespace sf = soundfont;

// The reader reports failure as a null pointer plus a text. EXPECT is used because gtest's ASSERT
// macros only work in functions returning void, so callers must assert the pointer themselves
// before using it.
std::unique_ptr<SoundBank> readBank(const std::vector<uint8_t>& bytes) {
    std::string error;
    auto bank = SoundBankReader::read(bytes, error);
    EXPECT_TRUE(bank) << error;
    return bank;
}

// Collects the "#" codes of one catalogue group in list order. A missing group, or one without an
// "I" array, gives an empty list, and an item whose "#" is not a number gives -1, so both show up
// as a mismatch in the comparison.
std::vector<int64_t> itemCodes(const plist::Value& catalogue, const char* group) {
    std::vector<int64_t> codes;
    const plist::Value* entry = catalogue.find(group);
    if (!entry || !entry->find("I") || !entry->find("I")->array()) return codes;
    for (const plist::Value& item : *entry->find("I")->array()) codes.push_back(item.find("#")->number().value_or(-1));
    return codes;
}

TEST(SoundBank, FixturePresetsZonesAndSamples) {
    auto bank = readBank(sf::write(fixtureBank()));
    ASSERT_TRUE(bank);
    ASSERT_EQ(bank->presets().size(), 4u);
    const one_sf_preset& group = bank->presets()[0];
    EXPECT_EQ(group.displayName(), "Group A");
    // The expected gain is 10^(-200/500), about 0.398; zone 1 below expects 10^-0.2, about 0.631.
    EXPECT_NEAR(group.gain, std::pow(10.0, -0.4), 1e-6);  // attenuation 200
    ASSERT_EQ(group.zones.size(), 5u);                    // the empty bag is no zone
    EXPECT_NEAR(group.zones[1].gain, std::pow(10.0, -0.2), 1e-6);
    EXPECT_EQ(group.zones[2].keyLow, 3);
    EXPECT_EQ(group.zones[2].keyNumber, 64);
    EXPECT_EQ(group.zones[2].sampleIndex, 2);  // the key range after the sample ID is ignored
    EXPECT_EQ(group.zones[3].keyLow, 255);     // no key range
    EXPECT_EQ(group.zones[3].keyHigh, 255);
    EXPECT_EQ(group.zones[4].sampleIndex, -1);
    EXPECT_EQ(bank->presets()[3].bank, 1);
    EXPECT_FLOAT_EQ(bank->presets()[3].gain, 1.0f);

    const one_sf_zone& split = bank->presets()[3].zones[0];
    EXPECT_EQ(split.rootKey, 48);
    EXPECT_EQ(split.fineTune, -20);
    EXPECT_EQ(split.coarseTune, 1);
    EXPECT_EQ(split.loopStartOffset, -5);
    EXPECT_EQ(split.sampleModes, 1);

    ASSERT_EQ(bank->samples().size(), 3u);
    const one_sf_sample& beta = bank->samples()[1];
    EXPECT_EQ(beta.displayName(), "Beta");
    // The end is exclusive, so the difference is the length in frames.
    EXPECT_EQ(beta.end - beta.start, 300);
    EXPECT_EQ(beta.rootPitch, 64);
    EXPECT_EQ(beta.pitchCorrection, -7);
    EXPECT_EQ(beta.sampleRate, 32000);
    // The start is an absolute index into the shared sample data. Frame 20 is 12000 * sin(1.0) =
    // 10097.65, truncated to 10097, so a start that is off by even one frame fails here.
    EXPECT_EQ(bank->sampleData()[beta.start + 20], int16_t(12000 * std::sin(0.05 * 20)));
}

TEST(SoundBank, ZoneLookupFollowsTableOrder) {
    auto bank = readBank(sf::write(fixtureBank()));
    ASSERT_TRUE(bank);
    struct Case {
        int preset, keyLow;
        const char* sample;  // null: no zone or no sample
    };
    // Lookup matches a zone's key low exactly rather than a range. A zone without a key range is
    // stored with key low 255, which is why 255 finds "Alpha" while 5 finds nothing.
    const Case cases[] = {
        {0, 0, "Alpha"}, {0, 1, "Beta"}, {0, 3, "Gamma"},
        {0, 2, "Beta"},  // served by the second preset numbered 0
        {0, 4, nullptr}, {0, 255, "Alpha"}, {0, 5, nullptr}, {1, 3, "Gamma"}, {2, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.preset << "/" << c.keyLow);
        const one_sf_sample* sample = bank->sampleZone(c.preset, c.keyLow).sample;
        if (c.sample) {
            ASSERT_TRUE(sample);
            EXPECT_EQ(sample->displayName(), c.sample);
        } else {
            EXPECT_FALSE(sample);
        }
    }
    // Instruments are looked up by played note instead, and these two notes sit on either side of
    // the split: 59 belongs to the lower zone and 60 to the upper one.
    EXPECT_EQ(bank->instrumentZone(0, 59).sample->displayName(), "Alpha");
    EXPECT_EQ(bank->instrumentZone(0, 60).sample->displayName(), "Beta");
    EXPECT_FALSE(bank->instrumentZone(1, 60).zone);
}

TEST(SoundBank, CatalogueListsGroupsInstrumentsAndWaves) {
    FixtureSoundBank loaded;
    ASSERT_TRUE(QBDSP::sfbank);
    const plist::Value& catalogue = QBDSP::pcmSampleList;
    EXPECT_EQ(itemCodes(catalogue, "0").size(), 83u);
    // Key lows 0, 1 and 3 of five zones; the zone without a key range and the
    // one without a sample are not offered; the twin preset gives no entry.
    EXPECT_EQ(itemCodes(catalogue, "1"), (std::vector<int64_t>{256, 257, 259}));
    EXPECT_EQ(*catalogue.find("1")->find("N")->string(), "Group A");
    // Three zones: key low 3 lies beyond the zone count.
    EXPECT_EQ(itemCodes(catalogue, "2"), (std::vector<int64_t>{512, 513}));
    EXPECT_FALSE(catalogue.find("3"));
    EXPECT_EQ(itemCodes(catalogue, "128"), (std::vector<int64_t>{0x8000}));
    EXPECT_EQ(itemCodes(catalogue, "65541"), (std::vector<int64_t>{65552}));
    const plist::Array& waves = *catalogue.find("65280")->find("I")->array();
    ASSERT_EQ(waves.size(), 2u);
    EXPECT_EQ(*waves[0].find("N")->string(), "A");
    EXPECT_EQ(*waves[1].find("N")->string(), "b");
}

TEST(SoundBank, SampleForPartDrawsTheZonesSample) {
    QBDSP engine;  // before the fixture hides the build's resources
    FixtureSoundBank loaded;
    struct Case {
        int type;
        const char* sample;
    };
    // The part type uses the catalogue's codes: 0x103 is preset 0 with key low 3. 0x102 is not
    // offered in the catalogue, yet it still resolves, through the second preset numbered 0.
    const Case cases[] = {{0x100, "Alpha"}, {0x102, "Beta"}, {0x103, "Gamma"}, {0x104, nullptr},
                          {0x8000, nullptr}, {0xFF00, nullptr}, {5, nullptr}, {0x300, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        engine.partRecord(0).partType = c.type;
        const one_sf_sample* sample = engine.getPCMSampleForPart(0);
        if (c.sample) {
            ASSERT_TRUE(sample);
            EXPECT_EQ(sample->displayName(), c.sample);
        } else {
            EXPECT_FALSE(sample);
        }
    }
}

TEST(SoundBank, UnreadableBankLeavesNoBankAndAnEmptyCatalogue) {
    QBDSP engine;
    // The bytes form a complete RIFF header, but its form type is WAVE, so the reader has to
    // reject it by content and not for being cut short.
    FixtureSoundBank loaded(std::vector<uint8_t>{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'});
    EXPECT_FALSE(QBDSP::sfbank);
    EXPECT_EQ(QBDSP::soundBank, nullptr);
    // The catalogue must still be a dictionary, only an empty one, so that code looking up groups
    // in it needs no special case for a failed load.
    ASSERT_TRUE(QBDSP::pcmSampleList.dictionary());
    EXPECT_TRUE(QBDSP::pcmSampleList.dictionary()->empty());
    engine.partRecord(0).partType = 0x100;
    EXPECT_FALSE(engine.getPCMSampleForPart(0));
}

// Returns no bytes when the resource is not found or cannot be opened; the caller asserts on that
// before parsing.
std::vector<uint8_t> generatedBank() {
    const auto path = files::resourcePath("Tonvaro", "sfx");
    if (!path) return {};
    std::ifstream in(*path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SoundBank, GeneratedBankHasTheGroupsAndInstrumentsInOrder) {
    const std::vector<uint8_t> bytes = generatedBank();
    ASSERT_FALSE(bytes.empty());
    // The limit is 6 * 1048576 = 6291456 bytes.
    EXPECT_LT(bytes.size(), 6u << 20);
    auto bank = readBank(bytes);
    ASSERT_TRUE(bank);

    const char* groups[] = {"Kicks",  "Snares", "Claps",      "Closed Hats", "Open Hats", "Toms",
                            "Rims",   "Cymbals", "Percussion", "Effects",     "Basses",    "Stabs"};
    int sounds = 0;
    for (int k = 0; k < int(std::size(groups)); ++k) {
        SCOPED_TRACE(groups[k]);
        // The position in the file, the preset number and the entry in the list of names must all
        // agree, because part types address a group by its number.
        const one_sf_preset& preset = bank->presets()[size_t(k)];
        EXPECT_EQ(preset.displayName(), groups[k]);
        EXPECT_EQ(preset.bank, 0);
        EXPECT_EQ(preset.presetNumber, k);
        ASSERT_GE(preset.zones.size(), 3u);
        for (int m = 0; m < int(preset.zones.size()); ++m) {
            const one_sf_zone& zone = preset.zones[size_t(m)];
            // Key lows run 0, 1, 2 and so on without a gap, so a zone's index is also its key low.
            EXPECT_EQ(zone.keyLow, m);
            EXPECT_EQ(zone.rootKey, 60);
            // Must stop the test here: an index of -1 cast to size_t would read far outside the
            // sample table.
            ASSERT_GE(zone.sampleIndex, 0);
            const one_sf_sample& s = bank->samples()[size_t(zone.sampleIndex)];
            // Every sound is a full-scale sound, not silence or a blown-up filter.
            int peak = 0;
            // Widening to int before abs matters for -32768, whose magnitude 32768 does not fit in
            // 16 bits.
            for (int32_t i = s.start; i < s.end; ++i)
                peak = std::max(peak, std::abs(int(bank->sampleData()[i])));
            EXPECT_GT(peak, 20000) << s.displayName();
            EXPECT_EQ(s.sampleRate, 44100);
            ++sounds;
        }
    }
    EXPECT_GE(sounds, 50);

    int instruments = 0;
    for (const one_sf_preset& preset : bank->presets()) {
        if (preset.bank != 1) continue;
        SCOPED_TRACE(preset.displayName());
        // The counter supplies the expected number and counts at the same time, so instruments
        // must be numbered from 0 in file order.
        EXPECT_EQ(preset.presetNumber, instruments++);
        EXPECT_GE(preset.zones.size(), 2u);
        // Zones must cover the whole range of 128 notes; a gap between two zones would leave a key
        // silent.
        for (int note = 0; note < 128; ++note) EXPECT_TRUE(bank->instrumentZone(preset.presetNumber, note).sample);
    }
    EXPECT_GE(instruments, 6);
}

}  // namespace
}  // namespace tonvaro
