/*
 * Checks the tables that map a parameter's values to the names shown for them. valuesForParameter
 * takes an address and the type of sound the part plays, and returns an empty optional where a
 * value has no names. Some tables are fixed, some come from process-wide lists in QBDSP, and the
 * one for parameter 38 depends on the part type. Tests that alter the QBDSP lists use a fixture
 * that saves and restores them, as the change would otherwise reach later tests.
 */
#include "panel/ValueNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/QBDSP.h"
#include "panel/MenuNumbers.h"

namespace tonvaro {
namespace {

// Part types that the tests pass in. For parameter 38 the first two give the same table, the
// wavetable has its own, and the two samples share one.
constexpr int32_t kOscillator = 3, kInstrument = 0x8005, kWavetable = 0xFF00, kUserSample = 0xFFFF,
                  kBankSample = 0x0102;

// ASSERT_TRUE cannot be used in a function that returns a value. Falling back to an empty table
// lets the caller's comparison fail instead of reading an empty optional.
NameTable namesOf(QBParam address, int32_t partType = kOscillator) {
    const std::optional<NameTable> names = valuesForParameter(address, partType);
    EXPECT_TRUE(names) << address;
    return names.value_or(NameTable{});
}

TEST(ValueNamesTest, ParametersWithFixedChoices) {
    // Whole tables are compared, so the first key and even the trailing space in "1 bar " count.
    // Keys are the parameter's raw values: some lists start at 1, and for address 35 the value is
    // a power of two, so 3 reads "8 beats".
    const struct {
        QBParam address;
        NameTable names;
    } cases[] = {
        {kOutputTo, {{0, "Master"}, {1, "Bus 2"}, {2, "Bus 3"}, {3, "Bus 4"}, {4, "Bus 5"}, {5, "Bus 6"},
                     {6, "Bus 7"}, {7, "Bus 8"}}},
        {26, {{1, "BLUE"}, {2, "RED"}, {3, "VIOLET"}, {4, "GREEN"}, {5, "CYAN"}, {6, "YELLOW"}, {7, "PINK"},
              {8, "ORANGE"}, {9, "WHITE"}}},
        {32, {{0, "Smooth"}, {1, "Stepped"}}},
        {33, {{0, "None"}, {1, "1"}, {2, "2"}, {3, "3"}, {4, "4"}, {5, "5"}, {6, "6"}, {7, "7"}, {8, "8"}}},
        {34, {{0, "None"}, {1, "1"}, {2, "2"}, {3, "3"}, {4, "4"}}},
        {35, {{0, "1 beats"}, {1, "2 beats"}, {2, "4 beats"}, {3, "8 beats"}, {4, "16 beats"}}},
        {36, {{0, "Off"}, {1, "On"}}},
        {37, {{0, "Off"}, {1, "Loop"}, {2, "One-Shot"}}},
        {39, {{0, "Off"}, {1, "On"}}},
        {44, {{0, "Off"}, {1, "Vertical"}, {2, "Radial"}}},
        {1033, {{1, "1 bar "}, {2, "2 bars"}, {3, "3 bars"}, {4, "4 bars"}, {5, "5 bars"}, {6, "6 bars"},
                {7, "7 bars"}, {8, "8 bars"}}},
        {1034, {{0, "C"}, {1, "C#"}, {2, "D"}, {3, "D#"}, {4, "E"}, {5, "F"}, {6, "F#"}, {7, "G"}, {8, "G#"},
                {9, "A"}, {10, "A#"}, {11, "B"}}},
        {1036, {{0, "16"}, {1, "32"}, {2, "16-Triplet"}, {3, "32-Triplet"}}},
        {1037, {{1, "Set 1"}, {2, "Set 2"}, {3, "Set 3"}, {4, "Set 4"}, {5, "Set 5"}}},
        {1041, {{0, "Up"}, {1, "Down"}, {2, "Up/Dn"}, {3, "Up/Dn2"}, {4, "Random"}, {5, "Trigger"}}},
        {1042, {{1, "1"}, {2, "2"}, {3, "3"}, {4, "4"}}},
        {1043, {{1, "1"}, {2, "2"}, {3, "3"}, {4, "4"}}},
        {2048, {{0, "Off"}, {1, "On"}}},
        {2051, {{0, "Off"}, {1, "Note Start"}, {2, "Start+End"}}},
        {2063, {{0, "Poly"}, {1, "Omni"}}},
        {2064, {{0, "Jump"}, {1, "Catch"}}},
        {2068, {{0, "Off"}, {1, "On"}}},
        {2073, {{0, "Off"}, {1, "On"}}},
        {2097, {{0, "Momentary"}, {1, "Toggle"}}},
        {2098, {{0, "Momentary"}, {1, "Toggle"}}},
        {2099, {{0, "Don't use"}, {1, "Autodetect"}, {2, "Binary Offset"}, {3, "2's Complement"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(namesOf(c.address), c.names) << c.address;
}

TEST(ValueNamesTest, NamesFromProcessWideTables) {
    const NameTable scales = namesOf(1035);
    EXPECT_EQ(scales.size(), 36u);
    EXPECT_EQ(scales.at(0), "Chromatic");
    EXPECT_EQ(scales.at(35), "Octaves");

    const NameTable mfx = namesOf(1025);
    EXPECT_EQ(mfx.size(), 22u);
    // These keys start at 1, so 22 entries end at key 22 and not at 21 as they would in the scale
    // list above.
    EXPECT_EQ(mfx.begin()->first, 1);
    EXPECT_EQ(mfx.at(1), "Stereo Delay");
    EXPECT_EQ(mfx.at(22), "AutoPan");

    const NameTable sfx = namesOf(1030);
    EXPECT_EQ(sfx.size(), 12u);
    EXPECT_EQ(sfx.at(1), "Delay 1/4");
    // The sign is U+2212, the real minus, and a plain hyphen would not match.
    EXPECT_EQ(sfx.at(12), "Flanger \u2212");

    const NameTable skins = namesOf(2089);
    EXPECT_EQ(skins.size(), 30u);
    EXPECT_EQ(skins.at(0), "Default");
    EXPECT_EQ(skins.at(14), "Nautic");
    EXPECT_EQ(skins.at(24), "Pink Candy");
    EXPECT_EQ(skins.at(29), "Custom...");
}

TEST(ValueNamesTest, BaseNotesReadAsNoteAndOctave) {
    // Octaves start at -1 and hold 12 notes: 13 is 1 * 12 + 1, so C# in octave 0, and 127 is 10 *
    // 12 + 7, so G in octave 9.
    for (QBParam address : {47u, 48u}) {
        const NameTable names = namesOf(address);
        EXPECT_EQ(names.size(), 128u);
        EXPECT_EQ(names.at(0), "C-1");
        EXPECT_EQ(names.at(13), "C#0");
        EXPECT_EQ(names.at(60), "C4");
        EXPECT_EQ(names.at(127), "G9");
    }
}

TEST(ValueNamesTest, EveryPartGivesTheNamesOfItsParameterNumber) {
    // The bare number serves as the first part's address and so as the reference. The list mixes
    // fixed tables with 40 and 46, which read the engine's lists.
    for (int32_t number : {26, 33, 37, 40, 46, 47})
        for (int part : {1, 5, 15})
            EXPECT_EQ(namesOf(partParamAddress(part, number)), namesOf(QBParam(number))) << number << " " << part;
}

TEST(ValueNamesTest, OscControlsFollowWhatThePartPlays) {
    const NameTable oscEdit = {{0, "Osc Edit"}};
    const NameTable sample = {{0, "Distortion"}, {1, "Sample"}};
    const struct {
        int32_t partType;
        NameTable names;
    } cases[] = {
        {0, oscEdit},          {82, oscEdit},      {kOscillator, oscEdit}, {kInstrument, oscEdit},
        {kWavetable, {{0, "Wavetable"}}},          {kUserSample, sample},  {kBankSample, sample},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(namesOf(38, c.partType), c.names) << c.partType;
        // 38 + 3 * 64 = 230 is the same parameter on the part at index 3; the type passed in
        // decides there too.
        EXPECT_EQ(namesOf(38 + 3 * 64, c.partType), c.names) << c.partType;
    }
}

TEST(ValueNamesTest, NumbersAndCommandsHaveNoNames) {
    // The part type is one that does give names for parameter 38, so the empty results here come
    // from the addresses.
    for (QBParam address : {0u, 15u, 16u, 19u, 28u, 29u, 30u, 31u, 41u, 42u, 43u, 45u, 1024u, 1031u, 1032u, 1038u,
                            1039u, 1040u, 2049u, 0xC05u, QBParam(kPartLabelEntry), QBParam(kPatternNameEntry),
                            QBParam(kTransposePartUp), QBParam(kMidiLearn), QBParam(kSaveBusAssignment), 0x8204u})
        EXPECT_FALSE(valuesForParameter(address, kUserSample)) << address;
}

// The engine's process-wide name sources, restored after each test.
class ValueNamesSourcesTest : public testing::Test {
protected:
    // Copies the lists before a test body can change them; TearDown puts back all three, the count
    // together with the table it belongs to.
    void SetUp() override {
        savedGrooves_ = QBDSP::grooves_n;
        savedMicrotonalsMax_ = QBDSP::microtonalsMax;
        std::copy(std::begin(QBDSP::microtonals), std::end(QBDSP::microtonals), savedMicrotonals_.begin());
    }
    void TearDown() override {
        QBDSP::grooves_n = savedGrooves_;
        QBDSP::microtonalsMax = savedMicrotonalsMax_;
        std::copy(savedMicrotonals_.begin(), savedMicrotonals_.end(), std::begin(QBDSP::microtonals));
    }
    // Copies no terminator and never more than the field holds. A shorter name leaves the rest of
    // the field as it was, so the entry must be cleared first or the tail of an older name would
    // remain. The index is not checked.
    static void nameScale(int index, const char* name) {
        std::memcpy(QBDSP::microtonals[index].name, name, std::min(std::strlen(name), sizeof QBDSP::microtonals[0].name));
    }

private:
    std::vector<std::string> savedGrooves_;
    int32_t savedMicrotonalsMax_ = 0;
    // Sized from the table itself, so the copies in both directions always cover it exactly.
    std::array<one_microtonal, std::size(QBDSP::microtonals)> savedMicrotonals_;
};

TEST_F(ValueNamesSourcesTest, TuningListsStandardThenEveryScale) {
    QBDSP::microtonalsMax = 0;
    EXPECT_EQ(namesOf(46), (NameTable{{0, "Standard"}}));

    // Clears every entry first, because nameScale writes only the characters of the name.
    std::fill(std::begin(QBDSP::microtonals), std::end(QBDSP::microtonals), one_microtonal{});
    nameScale(0, "Pythagorean");
    nameScale(1, "TwentyCharactersLong");  // fills the field without a terminator
    // Only the count makes scales visible: with 2, entries 0 and 1 appear under keys 1 and 2,
    // since key 0 is taken by "Standard".
    QBDSP::microtonalsMax = 2;
    EXPECT_EQ(namesOf(46), (NameTable{{0, "Standard"}, {1, "Pythagorean"}, {2, "TwentyCharactersLong"}}));
}

TEST_F(ValueNamesSourcesTest, TuningCountBeyondTheTableStopsAtItsEnd) {
    QBDSP::microtonalsMax = 1000;
    // The count of 1000 is cut to the table's size; the extra one is "Standard".
    EXPECT_EQ(namesOf(46).size(), std::size(QBDSP::microtonals) + 1);
    // A negative count acts like zero.
    QBDSP::microtonalsMax = -3;
    EXPECT_EQ(namesOf(46), (NameTable{{0, "Standard"}}));
}

TEST_F(ValueNamesSourcesTest, GrooveKeysBeyondTheListReadAsNumbers) {
    // Three names cover keys 0 to 2; from 3 on, each key stands as its own text.
    QBDSP::grooves_n = {"Straight", "Swing 8", "Shuffle"};
    const NameTable names = namesOf(40);
    EXPECT_EQ(names.size(), 33u);  // the groove parameter's range 0..32
    EXPECT_EQ(names.at(0), "Straight");
    EXPECT_EQ(names.at(2), "Shuffle");
    EXPECT_EQ(names.at(3), "3");
    EXPECT_EQ(names.at(32), "32");
}

}  // namespace
}  // namespace tonvaro
