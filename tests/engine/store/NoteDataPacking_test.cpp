/*
 * Pins the byte layout of packed step columns: hand-built blocks are decoded and encoded back,
 * malformed ones must give nullopt, and random columns make the round trip. As the blocks show,
 * the low two header bits hold the form (0 raw, 1 sparse, 2 mask, 3 fill alone) and bit 7 marks
 * words. Format 1 keeps bars minus one in bits 5-6 and a sparse count in bits 2-4. Format 2 has
 * bars minus one in bits 2-4 of raw and mask blocks, or a sparse count in bits 2-6.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/store/NoteDataPacking.h"

namespace tonvaro {
namespace {

using plist::Data;
using Steps = std::vector<std::pair<int, uint16_t>>;

// Takes the head by value, so calls can be nested to chain runs: the inner result becomes the head
// of the outer one. repeat({0x80}, 2, {0x00, 0x01}) gives 80 00 01 00 01.
Data repeat(Data head, int times, Data unit) {
    for (int i = 0; i < times; ++i) head.insert(head.end(), unit.begin(), unit.end());
    return head;
}

// Slots are 16 bits wide for byte columns too. Steps must lie in 0..127, since the index is not
// checked; of two pairs with the same step the later one wins.
ColumnValues column(uint16_t fill, const Steps& steps) {
    ColumnValues values;
    values.fill(fill);
    for (auto [step, value] : steps) values[std::size_t(step)] = value;
    return values;
}

// An empty span of steps means that no step is filtered out, and nullopt means that the column
// holds nothing worth storing.
std::optional<Data> pack(int format, const ColumnValues& values, std::span<const one_note> steps, ColumnWidth width,
                         int bars, uint16_t def) {
    return format == 1 ? packNoteData(values, steps, width, bars, def) : packNoteData2(values, steps, width, bars, def);
}

// The block does not carry the column's default, so the reader has to be given it. It is a single
// byte even for word columns, which take it in both halves.
std::optional<UnpackedColumn> unpack(int format, const Data& bytes, uint8_t fill) {
    return format == 1 ? unpackNoteData(bytes, fill) : unpackNoteData2(bytes, fill);
}

// A case is checked in both directions, so its bytes must be exactly what the writer chooses for
// these steps, not just a block that decodes to them.
struct ColumnCase {
    const char* name;
    int format;
    ColumnWidth width;
    int bars;
    uint8_t def;  // also the fill the reader passes
    Steps steps;  // the steps that differ from the default
    Data bytes;
};

// The range is half open: from 0 to 16 fills exactly the first bar.
Steps everyStep(int from, int to, uint16_t value) {
    Steps steps;
    for (int k = from; k < to; ++k) steps.emplace_back(k, value);
    return steps;
}

// The expected form is the shortest one. With n values of w bytes over b bars, raw takes 1 + 16bw
// bytes, mask 1 + 2b + nw and sparse 1 + n(1 + w). Ten bytes in one bar cost 17, 13 and 21, so
// mask wins; sixteen words cost 33, 35 and 49, so raw wins. Eight bytes over four bars cost 17
// both as mask and as sparse, which is the tie.
const ColumnCase kColumnCases[] = {
    {"one byte on step 5, format 2", 2, ColumnWidth::Byte, 1, 0, {{5, 100}}, {0x05, 0x05, 0x64}},
    {"one byte on step 5, format 1", 1, ColumnWidth::Byte, 1, 0, {{5, 100}}, {0x05, 0x05, 0x64}},
    {"sixteen words: raw, format 2", 2, ColumnWidth::Word, 1, 0, everyStep(0, 16, 0x0100),
     repeat({0x80}, 16, {0x00, 0x01})},
    {"sixteen words: raw, format 1", 1, ColumnWidth::Word, 1, 0, everyStep(0, 16, 0x0100),
     repeat({0x80}, 16, {0x00, 0x01})},
    {"two full bars: raw with the bar count, format 2", 2, ColumnWidth::Byte, 8, 0, everyStep(0, 32, 7),
     repeat({0x04}, 32, {0x07})},
    {"two full bars: raw with the bar count, format 1", 1, ColumnWidth::Byte, 2, 0, everyStep(0, 32, 7),
     repeat({0x20}, 32, {0x07})},
    {"ten bytes: mask", 2, ColumnWidth::Byte, 1, 0,
     {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 10}},
     {0x02, 0xFF, 0x03, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    {"last value in bar 3 of 8: three bars", 2, ColumnWidth::Byte, 8, 0,
     [] {
         // Step 32 is the first step of bar 3, so format 2 drops the five empty bars behind it and
         // the header becomes (3 - 1) << 2 | 2 = 0x0A.
         Steps s = everyStep(0, 16, 1);
         s.emplace_back(32, 2);
         return s;
     }(),
     [] {
         // Three bars need six mask bytes. Step k is bit k % 8 of byte k / 8, lowest bit first, so
         // step 32 sets bit 0 of the fifth byte. The 17 values follow in step order.
         Data d = repeat({0x0A, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}, 16, {0x01});
         d.push_back(0x02);
         return d;
     }()},
    {"format 1 keeps every bar it is given", 1, ColumnWidth::Byte, 4, 0, {{0, 9}}, {0x65, 0x00, 0x09}},
    {"eight entries: count 0, a tie goes to sparse", 1, ColumnWidth::Byte, 4, 0,
     {{0, 0x11}, {8, 0x11}, {16, 0x11}, {24, 0x11}, {32, 0x11}, {40, 0x11}, {48, 0x11}, {56, 0x11}},
     {0x61, 0, 0x11, 8, 0x11, 16, 0x11, 24, 0x11, 32, 0x11, 40, 0x11, 48, 0x11, 56, 0x11}},
    {"nine entries are never sparse in format 1", 1, ColumnWidth::Byte, 4, 0,
     {{0, 0x33}, {7, 0x33}, {14, 0x33}, {21, 0x33}, {28, 0x33}, {35, 0x33}, {42, 0x33}, {49, 0x33}, {56, 0x33}},
     repeat({0x62, 0x81, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}, 9, {0x33})},
    {"note column, default -1", 2, ColumnWidth::Byte, 1, 0xFF, {{0, 60}}, {0x05, 0x00, 0x3C}},
    {"one word in bar 2: sparse", 2, ColumnWidth::Word, 2, 0, {{20, 0x1234}}, {0x85, 0x14, 0x34, 0x12}},
    {"five words over two bars: mask, format 1", 1, ColumnWidth::Word, 2, 0,
     {{1, 0xABCD}, {2, 0xABCD}, {3, 0xABCD}, {17, 0xABCD}, {31, 0xABCD}},
     repeat({0xA2, 0x0E, 0x00, 0x02, 0x80}, 5, {0xCD, 0xAB})},
};

TEST(NoteDataPacking, HandBuiltBlocksDecodeToTheirStepsAndEncodeBackBitExactly) {
    for (const ColumnCase& c : kColumnCases) {
        SCOPED_TRACE(c.name);
        // Mirrors how the reader widens its fill byte: a default of 0xFF stands for 0xFFFF in a
        // word column but for 0x00FF in a byte column.
        const uint16_t fill = c.width == ColumnWidth::Word ? uint16_t(c.def * 0x101) : c.def;
        const ColumnValues expected = column(fill, c.steps);

        auto decoded = unpack(c.format, c.bytes, c.def);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->width, c.width);
        EXPECT_EQ(decoded->values, expected);
        EXPECT_EQ(pack(c.format, expected, {}, c.width, c.bars, c.def), c.bytes);

        if (c.format == 2) {  // the marker in front changes nothing
            Data marked = c.bytes;
            marked.insert(marked.begin(), 0xFF);
            auto again = unpackNoteData2(marked, c.def);
            ASSERT_TRUE(again);
            EXPECT_EQ(again->values, expected);
        }
    }
}

// Checked in the decoding direction alone, because packing these columns again would choose
// another form.
TEST(NoteDataPacking, BlocksNoWriterMakesStillDecode) {
    // A format-2 sparse header with count 0 carries 32 entries (sparse never
    // wins at that size, so only a reader meets it).
    Data sparse32{0x01};
    Steps steps;
    for (int i = 0; i < 32; ++i) {
        // Entries are a step byte and a value byte, here steps 0, 4, ... 124 with values 1 to 32.
        // The count field has five bits, so 32 does not fit and is written as 0.
        sparse32.insert(sparse32.end(), {uint8_t(i * 4), uint8_t(i + 1)});
        steps.emplace_back(i * 4, uint16_t(i + 1));
    }
    auto decoded = unpackNoteData2(sparse32, 0);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->values, column(0, steps));

    // Form 3: the filled buffer alone, in the header's width.
    for (auto [header, fill, value] : {std::tuple{0x03, 0xFF, 0x00FF}, std::tuple{0x83, 0xFF, 0xFFFF}}) {
        // No data follows the header. 0x03 and 0x83 differ in the width bit alone, so the same
        // fill byte gives 0x00FF in one and 0xFFFF in the other.
        auto filled = unpackNoteData(Data{uint8_t(header)}, uint8_t(fill));
        ASSERT_TRUE(filled);
        EXPECT_EQ(filled->values, column(uint16_t(value), {}));
    }
}

TEST(NoteDataPacking, OnlyStepsSwitchedOnCount) {
    std::vector<one_note> notes(128);
    for (auto& n : notes) n.on = true;
    // With step 3 off, fifteen values of the bar remain: raw takes 17 bytes and mask 1 + 2 + 15 =
    // 18, so raw wins and has to put something in the gap.
    notes[3].on = false;
    ColumnValues values = column(0x10, {{3, 0x99}});
    // Step 3 is off: the raw form writes the default there.
    EXPECT_EQ(packNoteData2(values, notes, ColumnWidth::Byte, 1, 0),
              repeat(repeat(repeat({0x00}, 3, {0x10}), 1, {0x00}), 12, {0x10}));

    // Non-default values only on steps that are off, past the given steps, or
    // equal to the default in the column's width: nothing is stored.
    ColumnValues offOnly = column(0, {{3, 0x99}, {100, 5}});
    // Step 3 is off and step 100 lies beyond the 50 notes passed, so a step without a note counts
    // as off once notes are given.
    EXPECT_EQ(packNoteData2(offOnly, std::span(notes).first(50), ColumnWidth::Byte, 8, 0), std::nullopt);
    // A byte column compares low bytes: 0xFF00 is cut to 0x00, which equals the default.
    EXPECT_EQ(packNoteData(column(0xFF00, {}), {}, ColumnWidth::Byte, 4, 0x0000), std::nullopt);
    EXPECT_EQ(packNoteData(column(0, {}), {}, ColumnWidth::Word, 4, 0), std::nullopt);
}

TEST(NoteDataPacking, BarsOutsideTheFormatAreHeld) {
    // Format 1 holds 4 bars at most: a value in bar 6 is not stored.
    EXPECT_EQ(packNoteData(column(0, {{80, 1}}), {}, ColumnWidth::Byte, 8, 0), std::nullopt);
    // A bar count of 0 is raised to 1, which leaves the bar bits of the header at 0; 0x05 is then
    // the sparse form with one entry.
    EXPECT_EQ(packNoteData(column(0, {{0, 1}}), {}, ColumnWidth::Byte, 0, 0), (Data{0x05, 0x00, 0x01}));
    // 99 bars are held to 8, so step 127, the last of the column, is still stored.
    EXPECT_EQ(packNoteData2(column(0, {{127, 1}}), {}, ColumnWidth::Byte, 99, 0), (Data{0x05, 0x7F, 0x01}));
}

struct HostileCase {
    const char* name;
    int format;
    Data bytes;
};

// Lengths and step numbers come from the block itself, so the reader has to check them against the
// bytes it was given and the 128 steps of a column before using them. A refused block gives
// nullopt, not a partly filled column.
TEST(NoteDataPacking, HostileBlocksAreRefused) {
    const HostileCase cases[] = {
        {"empty, format 1", 1, {}},
        {"empty, format 2", 2, {}},
        {"marker alone", 2, {0xFF}},
        {"raw cut short", 1, {0x00, 1, 2, 3}},
        {"raw words, odd length", 2, repeat({0x80}, 31, {0x01})},
        {"raw eight bars cut short", 2, repeat({0x1C}, 127, {0x01})},
        {"sparse without entries", 2, {0x05}},
        {"sparse step 128", 2, {0x05, 0x80, 0x01}},
        {"sparse step 200", 1, {0x05, 0xC8, 0x01}},
        {"sparse count 31, two entries", 2, {0x7D, 0, 1, 2, 3}},
        {"sparse count 0 means 8, two entries", 1, {0x01, 0, 1, 2, 3}},
        {"mask cut short", 2, {0x02, 0xFF}},
        {"mask promises eight values, holds one", 2, {0x02, 0xFF, 0x00, 0x01}},
        {"mask of eight bars, 127 of 128 values", 2, repeat(repeat({0x1E}, 16, {0xFF}), 127, {0x01})},
        {"word mask cut inside a value", 1, {0x82, 0x01, 0x00, 0x34}},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // An exact-size heap block, so that any read past it is caught.
        auto bytes = std::make_unique<uint8_t[]>(c.bytes.size());
        std::copy(c.bytes.begin(), c.bytes.end(), bytes.get());
        std::span<const uint8_t> block(bytes.get(), c.bytes.size());
        EXPECT_EQ(c.format == 1 ? unpackNoteData(block, 0) : unpackNoteData2(block, 0), std::nullopt);
    }

    // The largest blocks that fit still decode, to the last step.
    auto lastStep = unpackNoteData2(Data{0x05, 0x7F, 0x01}, 0);
    ASSERT_TRUE(lastStep);
    EXPECT_EQ(lastStep->values[127], 1);
    // Eight bars as a mask: one header byte, 16 mask bytes and 128 values, 145 bytes in all. One
    // value fewer is among the refused cases above.
    auto fullMask = unpackNoteData2(repeat(repeat({0x1E}, 16, {0xFF}), 128, {0x02}), 0);
    ASSERT_TRUE(fullMask);
    EXPECT_EQ(fullMask->values, column(2, {}));
    // Bytes after the column are ignored.
    EXPECT_TRUE(unpackNoteData2(Data{0x05, 0x05, 0x64, 0xEE, 0xEE}, 0));
}

// The expected column is worked out from the rules, not taken from the packer: a step keeps its
// value if it lies within the bars and counts, and has the default otherwise.
TEST(NoteDataPacking, RandomColumnsSurviveBothFormats) {
    // The fixed seed makes a failing round repeatable. Adding, removing or moving a draw changes
    // the columns of the rounds that follow.
    std::mt19937 random(1234);
    for (int round = 0; round < 400; ++round) {
        const int format = 1 + int(random() % 2);
        const ColumnWidth width = random() % 2 ? ColumnWidth::Word : ColumnWidth::Byte;
        const int bars = 1 + int(random() % (format == 1 ? 4 : 8));
        // Limited to two fill bytes; repeated in both halves they give the word defaults 0x0000
        // and 0xFFFF. A default such as 0x0100 could not be handed to the reader as one byte.
        const uint8_t fill = random() % 2 ? 0xFF : 0x00;
        const uint16_t def = width == ColumnWidth::Word ? uint16_t(fill * 0x101) : fill;
        // A percentage from 1 to 100 drawn anew per round, so that thin columns and full ones both
        // occur and the different forms get their turn.
        const unsigned density = 1 + random() % 100;
        const bool withSteps = random() % 2;
        SCOPED_TRACE(testing::Message() << "round " << round);

        std::vector<one_note> notes(128);
        ColumnValues values;
        ColumnValues expected;
        expected.fill(def);
        for (int k = 0; k < 128; ++k) {
            notes[std::size_t(k)].on = random() % 4 != 0;
            const bool differs = random() % 100 < density;
            // The drawn value may happen to equal the default, so a step marked as differing does
            // not have to end up in the block.
            values[std::size_t(k)] = differs ? uint16_t(random() & (width == ColumnWidth::Word ? 0xFFFF : 0xFF)) : def;
            const bool counts = !withSteps || notes[std::size_t(k)].on;
            if (k < 16 * bars && counts) expected[std::size_t(k)] = values[std::size_t(k)];
        }
        auto packed = pack(format, values, withSteps ? std::span<const one_note>(notes) : std::span<const one_note>(),
                           width, bars, def);
        if (!packed) {
            // nullopt is right just when nothing was to be stored, so the expected column must
            // then be the default throughout.
            EXPECT_EQ(expected, column(def, {}));
            continue;
        }
        auto decoded = unpack(format, *packed, fill);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->width, width);
        EXPECT_EQ(decoded->values, expected);
    }
}

// Up to four bars a track is a plain format-1 block of words; beyond that it is a format-2 block
// behind the byte 0xFF, by which the reader can tell the two apart.
TEST(NoteDataPacking, AutomationTracksCarryTheMarkerFromFiveBarsOn) {
    const ColumnValues steps = column(0, {{3, 0x4000}, {70, 0x7FFF}});
    auto short4 = packAutomationTrack(steps, 4);  // step 70 lies in bar 5: not stored
    ASSERT_TRUE(short4);
    // 0xE5 is made of the word bit 0x80, four bars 3 << 5 = 0x60, one entry 1 << 2 and form 1. The
    // value 0x4000 follows with its low byte first.
    EXPECT_EQ(*short4, (Data{0xE5, 0x03, 0x00, 0x40}));
    EXPECT_EQ(unpackAutomationTrack(*short4), column(0, {{3, 0x4000}}));

    auto long6 = packAutomationTrack(steps, 6);
    ASSERT_TRUE(long6);
    // Behind the marker, 0x89 is the word bit, two entries (2 << 2) and form 1. Step 70 is written
    // as 0x46.
    EXPECT_EQ(*long6, (Data{0xFF, 0x89, 0x03, 0x00, 0x40, 0x46, 0xFF, 0x7F}));
    EXPECT_EQ(unpackAutomationTrack(*long6), steps);

    // Step 20 lies in bar 2 of a track one bar long, so nothing is left to store.
    EXPECT_EQ(packAutomationTrack(column(0, {{20, 0x4001}}), 1), std::nullopt);
    EXPECT_EQ(unpackAutomationTrack(Data{}), std::nullopt);
    EXPECT_EQ(unpackAutomationTrack(Data{0xFF}), std::nullopt);
}

}  // namespace
}  // namespace tonvaro
