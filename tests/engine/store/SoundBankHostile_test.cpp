#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "engine/core/SoundBank.h"
#include "engine/store/SoundBankReader.h"
#include "tests/engine/store/SoundBankFixture.h"

namespace tonvaro {
namespace {

namespace sf = soundfont;

// Whatever a bank holds, a read bank keeps every sample position inside
// its frames and every zone's sample index inside its headers.
void expectConsistent(const SoundBank& bank) {
    for (const one_sf_sample& s : bank.samples()) {
        EXPECT_LE(0, s.start);
        EXPECT_LE(s.start, s.loopStart);
        EXPECT_LE(s.loopStart, s.loopEnd);
        EXPECT_LE(s.loopEnd, s.end);
        EXPECT_LE(s.end, bank.frameCount());
    }
    for (const one_sf_preset& p : bank.presets()) {
        for (const one_sf_zone& z : p.zones) EXPECT_LT(z.sampleIndex, int32_t(bank.samples().size()));
    }
}

std::unique_ptr<SoundBank> read(const std::vector<uint8_t>& bytes, std::string* reason = nullptr) {
    std::string error;
    auto bank = SoundBankReader::read(bytes, error);
    EXPECT_EQ(bool(bank), error.empty());
    if (bank) expectConsistent(*bank);
    if (reason) *reason = error;
    return bank;
}

size_t find(const std::vector<uint8_t>& bytes, const char* id) {
    for (size_t i = 0; i + 4 <= bytes.size(); ++i)
        if (std::memcmp(&bytes[i], id, 4) == 0) return i;
    ADD_FAILURE() << id;
    return 0;
}

void put32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) bytes[at + size_t(k)] = uint8_t(v >> (8 * k));
}
void put16(std::vector<uint8_t>& bytes, size_t at, uint16_t v) {
    bytes[at] = uint8_t(v), bytes[at + 1] = uint8_t(v >> 8);
}

TEST(SoundBankHostile, EveryTruncationIsRefusedWithAReason) {
    const std::vector<uint8_t> whole = sf::write(test::fixtureBank());
    ASSERT_TRUE(read(whole));
    // The tables come last: a bank cut anywhere before its final record
    // lacks a table or holds it only in part.
    for (size_t length = 0; length + 46 < whole.size(); ++length) {
        SCOPED_TRACE(length);
        std::string reason;
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(length));
        EXPECT_FALSE(read(cut, &reason));
        EXPECT_FALSE(reason.empty());
    }
}

TEST(SoundBankHostile, ForeignAndScrambledFilesAreRefused) {
    std::vector<uint8_t> bytes = sf::write(test::fixtureBank());
    struct Case {
        const char* name;
        size_t at;
        const char* id;
        const char* reason;
    };
    const Case cases[] = {
        {"a wave file", 8, "WAVE", "The file is not a sound bank"},
        {"scrambled samples", 8, "sfbx", "Scrambled sound banks are not supported"},
        {"no RIFF", 0, "RIFX", "The sound bank is not a RIFF file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> changed = bytes;
        std::memcpy(&changed[c.at], c.id, 4);
        std::string reason;
        EXPECT_FALSE(read(changed, &reason));
        EXPECT_EQ(reason, c.reason);
    }
}

TEST(SoundBankHostile, WrongSizesAndIndexesStayInsideTheFile) {
    const std::vector<uint8_t> whole = sf::write(test::fixtureBank());
    using Edit = std::function<void(std::vector<uint8_t>&)>;
    struct Case {
        const char* name;
        Edit edit;
        bool loads;
    };
    const Case cases[] = {
        {"RIFF size past the file", [](auto& b) { put32(b, 4, 0xFFFFFFF0u); }, true},
        {"RIFF size too small", [](auto& b) { put32(b, 4, 20); }, false},
        {"list size past the file", [](auto& b) { put32(b, find(b, "pdta") - 4, 0xFFFFFFF0u); }, true},
        {"table size past the file", [](auto& b) { put32(b, find(b, "pgen") + 4, 0x7FFFFFF0u); }, false},
        {"sample data size past the file", [](auto& b) { put32(b, find(b, "smpl") + 4, 0xFFFFFFFFu); }, false},
        {"sample end past the data", [](auto& b) { put32(b, find(b, "shdr") + 8 + 24, 0xFFFFFFF0u); }, true},
        {"sample start past its end", [](auto& b) { put32(b, find(b, "shdr") + 8 + 20, 0x7FFFFFFFu); }, true},
        {"loop past the data", [](auto& b) { put32(b, find(b, "shdr") + 8 + 32, 0x80000000u); }, true},
        {"sample ID past the headers", [](auto& b) { put16(b, find(b, "igen") + 8 + 4 * 2 + 2, 999); }, true},
        {"instrument index past the table", [](auto& b) { put16(b, find(b, "pgen") + 8 + 4 + 2, 60000); }, true},
        {"preset bag index past the bags", [](auto& b) { put16(b, find(b, "phdr") + 8 + 24, 65535); }, true},
        {"instrument bags running backwards", [](auto& b) { put16(b, find(b, "inst") + 8 + 22 + 20, 0); }, true},
        {"generator index past the generators", [](auto& b) { put16(b, find(b, "ibag") + 8 + 4, 65535); }, true},
        {"no terminal preset", [](auto& b) { std::memcpy(&b[find(b, "EOP")], "XYZ", 3); }, true},
        {"no terminal sample", [](auto& b) { std::memcpy(&b[find(b, "EOS")], "XYZ", 3); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = whole;
        c.edit(bytes);
        EXPECT_EQ(bool(read(bytes)), c.loads);
    }
}

TEST(SoundBankHostile, HugeAttenuationIsHeldToTheAudibleRange) {
    sf::Bank bank = test::fixtureBank();
    bank.presets[0].bags[0][0] = sf::attenuation(uint16_t(-32768));  // would be a gain of 10^65
    bank.instruments[0].zones[0].insert(bank.instruments[0].zones[0].begin(), sf::attenuation(30000));
    auto read = SoundBankReader::read(sf::write(bank), *std::make_unique<std::string>());
    ASSERT_TRUE(read);
    EXPECT_FLOAT_EQ(read->presets()[0].gain, 1.0f);
    EXPECT_NEAR(read->presets()[0].zones[0].gain, std::pow(10.0, -2.88), 1e-6);
}

TEST(SoundBankHostile, CrossReferencesCannotMultiplyIntoHugeTables) {
    // Many presets naming one instrument of many bags: a small file that
    // would unfold into tens of millions of zones.
    sf::Bank bank;
    bank.samples = {test::fixtureSample("Only", 64, 60)};
    bank.instruments = {{"Wide", std::vector<sf::Zone>(4000, sf::Zone{sf::sampleId(0)})}};
    for (int i = 0; i < 4000; ++i) bank.presets.push_back({"P", uint16_t(i), 0, {{sf::instrument(0)}}});
    std::string reason;
    EXPECT_FALSE(SoundBankReader::read(sf::write(bank), reason));
    EXPECT_EQ(reason, "The sound bank has too many zones");
}

TEST(SoundBankHostile, CorruptedBytesNeverReadOutside) {
    const std::vector<uint8_t> whole = sf::write(test::fixtureBank());
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> bytes = whole;
        const int changes = 1 + int(random() % 8);
        for (int k = 0; k < changes; ++k) bytes[random() % bytes.size()] = uint8_t(random());
        read(bytes);
    }
}

}  // namespace
}  // namespace tonvaro
