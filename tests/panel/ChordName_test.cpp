/*
 * Checks the name given to a set of chord voices, and the chord or single note a pad gives under
 * the current scale, chord set, key, octave and microtuning. The naming test needs no engine. The
 * pad tests create one, fill its padChordScales by hand or from the bundled file, choose
 * parameters through set() and then read the pad functions, so table and parameters must be in
 * place before the read.
 */
#include "panel/ChordName.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/QBDSP.h"
#include "panel/ChordsFile.h"
#include "panel/PadChords.h"
#include "platform/files/ScratchDataRoot.h"

namespace tonvaro {
namespace {

constexpr QBParam kKey = 1034, kScale = 1035, kChordSet = 1037;
constexpr QBParam kMicroScale = 46, kMicroRootKey = 47;
enum Note { C = 60, Cs, D, Ds, E, F, Fs, G, Gs, A, As, B };

TEST(ChordNameTest, NamesQualityAndExtensionsAboveVoiceZero) {
    // Voice 0 is the root and -1 marks an empty voice. The name follows from the semitones above
    // the root: {C, E, B, D + 12} lies 4, 11 and 14 above it, hence the major seventh and the
    // ninth. A name that is not empty ends in a space.
    const struct {
        std::array<int32_t, 4> voices;
        const char* name;
    } cases[] = {
        {{C, E, G, -1}, "C "},
        {{C, Ds, G, -1}, "C m "},
        {{C, E, G, As}, "C 7 "},
        {{C, Ds, Fs, A}, "C dim "},
        {{C, E, Gs, -1}, "C aug "},
        {{C, Ds, G, B}, "C m maj7 "},
        {{C, E, B, D + 12}, "C maj7,9 "},
        {{C, E, G, B}, "C maj7 "},
        {{C, E, G, D + 12}, "C 9 "},
        {{B - 12, D, F, A}, "B m7-5 "},          // notes above the root an octave or more
        {{D + 12, Fs, A, -1}, "D "},             // notes below the root
        {{C, E, As, Fs}, "C 7+11 "},             // a tritone after the seventh reads as +11
        {{C, E, As, A}, "C 7,13 "},              // a sixth after the seventh reads as 13
        {{C, E, G, A}, "C 6 "},
        {{C, Cs, E, G}, "C -9 "},
        {{C, Ds, E, G}, "C +9 "},                // a minor third beside the major one
        {{C, E, F, G}, "C 11 "},
        {{C, -1, F, G}, "C 11 "},                // empty voices are skipped
        {{C, C + 12, -1, -1}, "C "},
        {{-1, E, G, -1}, ""},                    // no root, no name
    };
    for (const auto& c : cases) EXPECT_EQ(chordName(c.voices), c.name) << c.name;
}

class PadChordTest : public ::testing::Test {
protected:
    // Declared before the engine, so it exists when the engine is created and outlives it.
    files::ScratchDataRoot root;
    std::unique_ptr<QBDSP> engine = QBDSP::create();

    void set(QBParam address, float value) {
        engine->safeSetParameter(address, value);
        // Drained at once, so the pad functions can be read without a render in between.
        engine->dequeueMessages();
    }
    std::vector<std::string> names(int firstPad, int count) {
        std::vector<std::string> out;
        for (int pad = firstPad; pad < firstPad + count; ++pad) out.push_back(nameChordForPad(*engine, pad));
        return out;
    }
};

TEST_F(PadChordTest, ChordsComeFromTheSetOfTheScaleWithTheRowsExchanged) {
    auto& table = engine->padChordScales;
    // Indices are scale, chord set, entry, voice. Offsets of -100 and -1000 come out as the empty
    // voice -1, while -99 is still added to the base: 62 - 99 = -37.
    table[3][2][0][0] = 0, table[3][2][0][1] = 4, table[3][2][0][2] = -1000, table[3][2][0][3] = -100;
    table[3][2][8][0] = -5, table[3][2][8][1] = 7, table[3][2][8][2] = -99, table[3][2][8][3] = 12;
    set(kScale, 3);
    set(kChordSet, 2);
    set(kKey, 2);
    engine->globals.SOctave = 1;
    using Notes = std::array<int32_t, 4>;
    EXPECT_EQ(chordForPad(*engine, 8), (Notes{62, 66, -1, -1}));  // lower-left pad: entry 0
    EXPECT_EQ(chordForPad(*engine, 0), (Notes{57, 69, -37, 74}));  // upper-left pad: entry 8
    EXPECT_EQ(chordForPad(*engine, 16), (Notes{-1, -1, -1, -1}));
    EXPECT_EQ(chordForPad(*engine, -1), (Notes{-1, -1, -1, -1}));

    const int part = engine->curPart;
    set(partParamAddress(part, kMicroScale), 1);
    set(partParamAddress(part, kMicroRootKey), 50);
    // The octave factor is zero here, so the expected notes are 50 and 54; the key of 2 is not
    // added once a microtonal scale is set.
    const int32_t base = 50 + (1 - 1) * QBDSP::microtonals[0].stepCount;
    EXPECT_EQ(chordForPad(*engine, 8), (Notes{base, base + 4, -1, -1}));
}

TEST_F(PadChordTest, APhonesPadsKeepTheirEntriesAndItsKeyboardHasItsOwnRow) {
    auto& table = engine->padChordScales;
    table[3][2][0][0] = 0, table[3][2][8][0] = 7;
    table[3][0][8][0] = 5, table[3][1][0][0] = 9;        // keyboard rows: tablet, phone
    table[19][1][2][0] = 3, table[19][1][2][1] = 19;     // a two-octave scale
    table[19][0][10][0] = 3;
    set(kScale, 3);
    set(kChordSet, 2);
    set(kKey, 2);
    // False stands for a phone, where pad 0 keeps entry 0 (50 + 0); with true the rows are
    // exchanged and it reads entry 8 (50 + 7).
    EXPECT_EQ(chordForPad(*engine, 0, false)[0], 50);
    EXPECT_EQ(chordForPad(*engine, 0, true)[0], 57);
    EXPECT_EQ(noteForPad(*engine, 0, true), 55);   // row 0, rows exchanged
    EXPECT_EQ(noteForPad(*engine, 0, false), 59);  // row 1
    set(kScale, 19);
    EXPECT_EQ(noteForPad(*engine, 2, false), 2 + 36 + 19) << "the second note, an octave lower";
    EXPECT_EQ(noteForPad(*engine, 2, true), 2 + 48 + 3);
}

TEST_F(PadChordTest, TheBundledMajorScaleGivesItsDiatonicChords) {
    ASSERT_TRUE(loadChordsFile(*engine));
    set(kScale, 1);  // Ionian
    set(kKey, 0);
    set(kChordSet, 1);
    // Pads 8 to 15 read entries 0 to 7, so the eighth name is the tonic again, an octave up.
    EXPECT_EQ(names(8, 8), (std::vector<std::string>{"C ", "D m ", "E m ", "F ", "G ", "A m ", "B m-5 ", "C "}));
    set(kChordSet, 2);
    EXPECT_EQ(names(8, 7),
              (std::vector<std::string>{"C maj7 ", "D m7 ", "E m7 ", "F maj7 ", "G 7 ", "A m7 ", "B m7-5 "}));
    set(kScale, 0);  // Chromatic, set 1: a major triad on every key
    set(kChordSet, 1);
    EXPECT_EQ(names(8, 4), (std::vector<std::string>{"C ", "C# ", "D ", "D# "}));
    // Chord sets start at 1 because row 0 of a scale holds the keyboard's single notes.
    for (int scale = 0; scale < 36; ++scale) {
        set(kScale, float(scale));
        for (int chordSet = 1; chordSet <= 5; ++chordSet) {
            set(kChordSet, float(chordSet));
            for (const auto& name : names(0, 16)) EXPECT_FALSE(name.empty()) << scale << "/" << chordSet;
        }
    }
}

}  // namespace
}  // namespace tonvaro
