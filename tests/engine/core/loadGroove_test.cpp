/*
 * Tests the loader that turns the note-ons of a MIDI file into one row of two static QBDSP tables:
 * grooves_t holds how far each note lies off its grid step, and grooves_v its velocity, scaled to
 * at most 1. The fixture fills both tables with a marker before a test, so a cell that still holds
 * it was never written, and restores the former contents afterwards. The input is the shipped
 * grooves, small files built in memory, and damaged forms of those.
 */
#include "engine/core/loadGroove.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/core/QBDSP.h"
#include "platform/plist/Reader.h"

namespace tonvaro {
namespace {

constexpr float kUntouched = -7.0f;  // no groove entry can hold this

// A strict little MIDI file: note-ons at the given ticks with
// velocity 100, each followed by its note-off, then the end of the track.
std::vector<uint8_t> midiFile(int division, const std::vector<int>& ticks) {
    // The header says format 0 and one track, with the division as two bytes, high byte first. The
    // track's length field stays 0, so loading these files can't depend on it. The events begin at
    // byte 22.
    std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, uint8_t(division >> 8),
                                 uint8_t(division), 'M', 'T', 'r', 'k', 0, 0, 0, 0};
    int now = 0;
    for (int tick : ticks) {
        // The delta time is written as a single byte, so neighbouring ticks must lie less than 128
        // apart; MIDI uses a longer form beyond that. The note-off has delta 0 and doesn't move
        // the clock. Each note takes 8 bytes.
        file.insert(file.end(), {uint8_t(tick - now), 0x90, 42, 100, 0, 0x80, 42, 0});
        now = tick;
    }
    file.insert(file.end(), {0, 0xFF, 0x2F, 0});
    return file;
}

class LoadGroove : public ::testing::Test {
protected:
    void SetUp() override {
        std::memcpy(savedT_, QBDSP::grooves_t, sizeof savedT_);
        std::memcpy(savedV_, QBDSP::grooves_v, sizeof savedV_);
        clear();
    }
    // This runs after a failed assertion too, so the marker values don't leak into tests that use
    // the real grooves.
    void TearDown() override {
        std::memcpy(QBDSP::grooves_t, savedT_, sizeof savedT_);
        std::memcpy(QBDSP::grooves_v, savedV_, sizeof savedV_);
    }
    static void clear() {
        std::fill(&QBDSP::grooves_t[0][0], &QBDSP::grooves_t[0][0] + 40 * 64, kUntouched);
        std::fill(&QBDSP::grooves_v[0][0], &QBDSP::grooves_v[0][0] + 40 * 64, kUntouched);
    }
    // True if both tables still hold the marker from cell `from` to the end of the row. A start
    // above 0 checks the tail behind a partial load.
    static bool untouched(int row, int from = 0) {
        for (int i = from; i < 64; ++i) {
            if (QBDSP::grooves_t[row][i] != kUntouched || QBDSP::grooves_v[row][i] != kUntouched) return false;
        }
        return true;
    }
    // Loads from an exact-size heap copy, so that AddressSanitizer sees any
    // read past the end.
    static void load(const std::vector<uint8_t>& bytes, size_t length, int index) {
        std::vector<uint8_t> copy(bytes.begin(), bytes.begin() + std::ptrdiff_t(length));
        copy.shrink_to_fit();
        loadGroove(copy, index);
    }

private:
    float savedT_[40][64];
    float savedV_[40][64];
};

TEST_F(LoadGroove, ReadsEveryShippedGroove) {
    std::string error;
    auto root = plist::readFile(std::filesystem::path(TONVARO_BUILD_RESOURCE_DIR) / "Grooves.plist", &error);
    ASSERT_TRUE(root && root->array()) << error;
    const plist::Array& grooves = *root->array();
    ASSERT_EQ(grooves.size(), 33u);
    for (size_t j = 0; j < grooves.size(); ++j) {
        const plist::Value* name = grooves[j].find("N");
        const plist::Value* midi = grooves[j].find("M");
        ASSERT_TRUE(name && name->string() && midi && midi->data()) << j;
        loadGroove(*midi->data(), int(j));
        for (int i = 0; i < 64; ++i) {  // 16, 32 or 64 notes: the whole row is filled
            EXPECT_GE(QBDSP::grooves_t[j][i], -1.0f) << *name->string() << " " << i;
            EXPECT_LE(QBDSP::grooves_t[j][i], 1.0f) << *name->string() << " " << i;
            EXPECT_GT(QBDSP::grooves_v[j][i], 0.0f) << *name->string() << " " << i;
            EXPECT_LE(QBDSP::grooves_v[j][i], 1.0f) << *name->string() << " " << i;
        }
    }
    for (int i = 0; i < 64; ++i) {  // the straight groove comes first
        EXPECT_EQ(QBDSP::grooves_t[0][i], 0.0f) << i;
        EXPECT_EQ(QBDSP::grooves_v[0][i], 1.0f) << i;
    }
}

TEST_F(LoadGroove, SixteenNotesRepeatToSixtyFour) {
    std::vector<int> ticks;
    // With a division of 96 a sixteenth note is 24 ticks. Note 5 falls on tick 24 * 5 + 2 = 122,
    // two ticks late, and is stored as 2 / 24, about 0.083.
    for (int n = 0; n < 16; ++n) ticks.push_back(24 * n + n / 2);  // deviation n/2 ticks of 24
    load(midiFile(96, ticks), midiFile(96, ticks).size(), 3);
    for (int i = 0; i < 64; ++i) {
        // The integer division repeats n / 2 from above, so cell 21, a repeat of note 5, also
        // expects 2 / 24.
        EXPECT_FLOAT_EQ(QBDSP::grooves_t[3][i], float((i % 16) / 2) / 24.0f) << i;
        EXPECT_FLOAT_EQ(QBDSP::grooves_v[3][i], 100.0f / 127.0f) << i;
    }
    EXPECT_TRUE(untouched(2) && untouched(4));
}

TEST_F(LoadGroove, HostileInputDoesNoHarm) {
    std::vector<int> ticks;
    for (int n = 0; n < 16; ++n) ticks.push_back(48 * n);
    const auto good = midiFile(192, ticks);

    // Truncated anywhere: reading stops at the end of the data.
    for (size_t length = 0; length < good.size(); ++length) load(good, length, 5);
    clear();
    // 22 header bytes and four notes of 8 make 54. The 3 extra bytes end the fifth note-on just
    // before its velocity, so it must not be stored.
    load(good, 22 + 8 * 4 + 3, 5);  // four whole notes, the fifth cut short
    EXPECT_EQ(QBDSP::grooves_v[5][3], 100.0f / 127.0f);
    EXPECT_TRUE(untouched(5, 4));

    auto wrongHeader = good;
    wrongHeader[3] = 'x';
    load(wrongHeader, wrongHeader.size(), 6);
    auto wrongTrack = good;
    // Byte 17 is the last letter of "MTrk".
    wrongTrack[17] = 'x';
    load(wrongTrack, wrongTrack.size(), 6);
    auto zeroDivision = good;
    // Bytes 12 and 13 hold the division. The grid step derives from it and deviations are divided
    // by that step, so zero has to be refused.
    zeroDivision[12] = zeroDivision[13] = 0;
    load(zeroDivision, zeroDivision.size(), 6);
    auto metaPastEnd = good;
    // A text event is put before the first note. Whether its length byte is read as 255 or as the
    // start of a longer number, it points far beyond the 30 bytes that are loaded.
    metaPastEnd.insert(metaPastEnd.begin() + 22, {0, 0xFF, 0x01, 0xFF});
    load(metaPastEnd, 30, 6);
    EXPECT_TRUE(untouched(6));

    clear();
    // The tables have rows 0 to 39, so these are the nearest indexes outside them. The file itself
    // is good, so only the index can stop the load.
    load(good, good.size(), 40);
    load(good, good.size(), -1);
    for (int row = 0; row < 40; ++row) EXPECT_TRUE(untouched(row)) << row;
}

}  // namespace
}  // namespace tonvaro
