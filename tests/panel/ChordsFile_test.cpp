/*
 * Checks how a chord file becomes a table of note offsets, by building small MIDI images byte by
 * byte and comparing the entries they fill. Notes gather in one entry until a long enough delta
 * closes it and moves on to the next; 96 entries make a scale group, whose first note is the zero
 * for the rest. The fixture marks the whole table before a test, so cells the reader did not write
 * can be told from cells it set to empty. The last test applies the same marking to the bundled
 * file.
 */
#include "panel/ChordsFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "platform/files/ScratchDataRoot.h"

namespace tonvaro {
namespace {

// The difference between two MIDI notes stays within -127 to 127, so this value cannot be mistaken
// for an offset.
constexpr int16_t kUntouched = 777;

// A chord file image: a header, "MTrk" with a length the reader skips, then
// the events as given.
class ChordBytes {
public:
    // A standard header for format 0, one track and 96 ticks per quarter note. The events start at
    // byte 22.
    ChordBytes() { bytes_ = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k', 0, 0, 0, 0}; }
    ChordBytes& on(uint8_t note, uint8_t delta = 0, uint8_t velocity = 100) { return event(delta, 0x90, note, velocity); }
    ChordBytes& off(uint8_t note, uint8_t delta) { return event(delta, 0x80, note, 64); }
    // The delta goes in as one raw byte, not as an encoded variable-length number. For a meta
    // event d1 is the type and d2 the length, and the payload follows through raw().
    ChordBytes& event(uint8_t delta, uint8_t status, uint8_t d1, uint8_t d2) {
        bytes_.insert(bytes_.end(), {delta, status, d1, d2});
        return *this;
    }
    // Note-ons together, closed by a note-off 96 ticks later.
    ChordBytes& chord(std::initializer_list<uint8_t> notes) {
        // The list must not be empty, since its first note is read for the note-off. One note-off
        // is enough: its delta of 96 is the pause that closes the entry, and the other notes need
        // none.
        for (uint8_t n : notes) on(n);
        return off(*notes.begin(), 96);
    }
    ChordBytes& raw(std::initializer_list<uint8_t> data) {
        bytes_.insert(bytes_.end(), data);
        return *this;
    }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

class ChordsFileTest : public ::testing::Test {
protected:
    PadChordTable table{};

    void SetUp() override { std::fill_n(&table[0][0][0][0], sizeof(table) / sizeof(int16_t), kUntouched); }

    bool load(const ChordBytes& file) { return loadChordsFile(table, std::span<const uint8_t>(file.bytes())); }

    std::vector<int16_t> entry(int group, int row, int e) const {
        const auto& v = table[group][row][e];
        return {v[0], v[1], v[2], v[3]};
    }

    bool untouched() const {
        return std::all_of(&table[0][0][0][0], &table[0][0][0][0] + sizeof(table) / sizeof(int16_t),
                           [](int16_t v) { return v == kUntouched; });
    }
};

using Entry = std::vector<int16_t>;
constexpr int16_t E = kEmptyChordVoice;
constexpr int16_t U = kUntouched;

TEST_F(ChordsFileTest, FilesWithoutATrackEarlyEnoughLeaveTheTableAsItWas) {
    // The second and third images hold the tag, its length and just two more bytes, which is less
    // than one four-byte event. A tag at length - 10 is therefore already too late.
    const std::vector<std::vector<uint8_t>> files = {
        {},
        {'M', 'T', 'r', 'k', 0, 0, 0, 0, 0, 0x90},            // 10 bytes
        {0, 'M', 'T', 'r', 'k', 0, 0, 0, 0, 0, 0x90},         // tag at length - 10
        {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96},  // no track at all
    };
    for (const auto& bytes : files) {
        EXPECT_FALSE(loadChordsFile(table, std::span<const uint8_t>(bytes))) << bytes.size() << " bytes";
        EXPECT_TRUE(untouched());
    }
    EXPECT_FALSE(loadChordsFile(table, std::filesystem::path("/nonexistent/Chords.mid")));
    EXPECT_TRUE(untouched());
}

TEST_F(ChordsFileTest, ChordsSeparatedByPausesFillEntriesRelativeToTheGroupsFirstNote) {
    ChordBytes file;
    file.event(0, 0xFF, 0x51, 3).raw({0x07, 0xA1, 0x20})  // tempo: skipped
        .event(40, 0x80, 60, 0)                           // a pause before any note: ignored
        .chord({60, 64, 67})                              // three notes: voice 3 empty
        .chord({62, 65, 69, 72})
        .on(59, 0, 0).off(59, 9)                          // velocity 0 is a chord note too
        .on(55, 20)                                       // a rest closes the entry being filled
        .off(55, 96).on(57, 0).on(60, 8).off(57, 9)       // deltas below 9 keep notes together
        .event(0, 0xFF, 0x2F, 0)                          // end of track
        .chord({70});
    EXPECT_TRUE(load(file));
    EXPECT_EQ(entry(0, 0, 0), (Entry{0, 4, 7, E}));
    EXPECT_EQ(entry(0, 0, 1), (Entry{2, 5, 9, 12}));
    EXPECT_EQ(entry(0, 0, 2), (Entry{-1, E, E, E}));
    // The delta of 9 before the note-off has closed entry 2. The delta of 20 before note 55 then
    // closes entry 3 with nothing in it, so 55 lands in entry 4 as 55 - 60 = -5.
    EXPECT_EQ(entry(0, 0, 3), (Entry{E, E, E, E}));
    EXPECT_EQ(entry(0, 0, 4), (Entry{-5, E, E, E}));
    EXPECT_EQ(entry(0, 0, 5), (Entry{-3, 0, E, E}));
    EXPECT_EQ(entry(0, 0, 6), (Entry{U, U, U, U}));
}

TEST_F(ChordsFileTest, AnEventItCannotReadEndsReadingAndKeepsWhatWasRead) {
    // Each stream first completes entry 0, so the load succeeds although it breaks off later. In
    // the running status case note 62 is stored as 2, then 65 stands where a status byte belongs.
    // Entry 1 is never closed, so its other voices stay untouched instead of being set to empty.
    const struct {
        const char* what;
        ChordBytes file;
        Entry second;  // entry 1 once the stream has ended
    } cases[] = {
        {"a fifth note in one entry", ChordBytes().chord({60, 64}).on(60).on(61).on(62).on(63).on(64).chord({65}),
         Entry{0, 1, 2, 3}},
        {"a controller", ChordBytes().chord({60, 64}).event(0, 0xB0, 7, 100).chord({65}), Entry{U, U, U, U}},
        {"running status", ChordBytes().chord({60, 64}).on(62).raw({0, 65, 100, 0}).chord({67}), Entry{2, U, U, U}},
        {"a meta event longer than the data", ChordBytes().chord({60, 64}).event(0, 0xFF, 0x01, 200).raw({'a'}),
         Entry{U, U, U, U}},
        {"a cut-off event", ChordBytes().chord({60, 64}).raw({0, 0x90, 62}), Entry{U, U, U, U}},
    };
    for (const auto& c : cases) {
        // Marks the table again, or entries from the previous case would pass for results of this
        // one.
        SetUp();
        EXPECT_TRUE(load(c.file)) << c.what;
        EXPECT_EQ(entry(0, 0, 0), (Entry{0, 4, E, E})) << c.what;
        EXPECT_EQ(entry(0, 0, 1), c.second) << c.what;
        EXPECT_EQ(entry(0, 0, 2), (Entry{U, U, U, U})) << c.what;
    }
}

TEST_F(ChordsFileTest, EachScaleGroupIsRelativeToItsOwnFirstNoteAndReadingStopsWhenTheTableIsFull) {
    ChordBytes file;
    // Chord n of a group lands in row n / 16, entry n % 16, and its second note lies n % 5 above
    // the group's first. Row 3, entry 4 is n = 52, which gives an offset of 2.
    for (int g = 0; g < 36; ++g)
        for (int n = 0; n < 6 * 16; ++n) file.chord({uint8_t(20 + g), uint8_t(20 + g + n % 5)});
    file.chord({100, 101});  // beyond the last entry: never read
    ASSERT_TRUE(load(file));
    EXPECT_EQ(entry(0, 0, 0), (Entry{0, 0, E, E}));
    EXPECT_EQ(entry(1, 0, 1), (Entry{0, 1, E, E}));
    EXPECT_EQ(entry(17, 3, 4), (Entry{0, (3 * 16 + 4) % 5, E, E}));
    EXPECT_EQ(entry(35, 5, 15), (Entry{0, (5 * 16 + 15) % 5, E, E}));
}

TEST_F(ChordsFileTest, HostileBytesNeverReachOutsideTheDataOrTheTable) {
    // Random event streams, biased towards the statuses the reader takes so
    // that it goes deep; the sanitizer build catches any stray access.
    std::mt19937 random(1234);
    // Half of the statuses are note-ons, and the last data byte stays below 4, so that a meta
    // event claims a short payload and reading can go on past it.
    const uint8_t statuses[] = {0x90, 0x90, 0x90, 0x80, 0xFF, 0xB0};
    for (int round = 0; round < 300; ++round) {
        ChordBytes file;
        const int events = int(random() % 4000);
        for (int i = 0; i < events; ++i)
            file.event(uint8_t(random() % 2 ? 0 : random()), statuses[random() % std::size(statuses)],
                       uint8_t(random()), uint8_t(random() % 4));
        std::vector<uint8_t> bytes = file.bytes();
        // Dropping up to three bytes can cut the last event short. The header alone has 22 bytes,
        // so the size cannot wrap below zero.
        bytes.resize(bytes.size() - random() % 4);
        loadChordsFile(table, std::span<const uint8_t>(bytes));
    }
    SUCCEED();
}

TEST(ChordsResourceTest, TheBundledFileFillsEveryEntryOfEveryScale) {
    files::ScratchDataRoot root;
    auto engine = QBDSP::create();
    auto& table = engine->padChordScales;
    // A cell the file leaves out keeps 777 and then fails the range check below.
    std::fill_n(&table[0][0][0][0], sizeof(table) / sizeof(int16_t), kUntouched);
    ASSERT_TRUE(loadChordsFile(*engine));
    for (int g = 0; g < 36; ++g) {
        for (int r = 0; r < 6; ++r)
            for (int e = 0; e < 16; ++e) {
                const auto& v = table[g][r][e];
                EXPECT_NE(v[0], E) << g << "/" << r << "/" << e;
                EXPECT_TRUE(r == 0 || v[1] != E) << "a chord of one note: " << g << "/" << r << "/" << e;
                for (int16_t x : v) EXPECT_TRUE(x == E || (x >= -127 && x <= 127)) << g << "/" << r << "/" << e;
            }
        // Row 0 begins with the group's first note, which is the reference itself.
        EXPECT_EQ(table[g][0][0][0], 0) << g;
        for (int e = 1; e < 16; ++e) {
            // Octaves (35) cannot rise over sixteen keys within MIDI's range.
            if (g == 35) EXPECT_GE(table[g][0][e][0], table[g][0][e - 1][0]);
            else EXPECT_GT(table[g][0][e][0], table[g][0][e - 1][0]) << "scale " << g << " key " << e;
        }
    }
}

}  // namespace
}  // namespace tonvaro
