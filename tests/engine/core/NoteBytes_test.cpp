/*
 * Fixes the byte form in which steps and slices are stored: 48 bytes a step and 16 a slice,
 * little-endian, with unused bytes zero. The first test pins single offsets, the others send whole
 * blocks out and back and check that a block of the wrong size is refused.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "engine/core/NoteBytes.h"
#include "engine/core/one_part_param.h"

namespace tonvaro {
namespace {

TEST(NoteBytes, StepLayoutIsFixed) {
    one_note n;
    n.midinote[0] = 60;
    n.midinote[1] = -1;
    n.midinote[2] = 64;
    n.midinote[3] = 127;
    n.vel = 0x01020304;
    n.on = true;
    n.shift = -0.25;
    n.len = 1.5;
    n.stroke = 7;
    n.cond = -2;
    n.slice = 9;
    std::vector<uint8_t> b = notesToBytes(std::span<const one_note>(&n, 1));
    ASSERT_EQ(b.size(), 48u);
    EXPECT_EQ(b[0], 60);
    EXPECT_EQ(b[1], 0xFF);
    EXPECT_EQ(b[4], 0x04);  // little-endian velocity
    EXPECT_EQ(b[7], 0x01);
    EXPECT_EQ(b[8], 1);
    EXPECT_EQ(b[9], 0);
    // The gaps before the first double and after the last field are written as zeros, so equal
    // steps give equal bytes.
    for (int i : {10, 11, 12, 13, 14, 15, 44, 45, 46, 47}) EXPECT_EQ(b[i], 0) << i;
    double shift = 0;
    std::memcpy(&shift, &b[16], 8);
    EXPECT_EQ(shift, -0.25);
    int32_t cond = 0;
    std::memcpy(&cond, &b[36], 4);
    EXPECT_EQ(cond, -2);
    EXPECT_EQ(b[40], 9);
}

TEST(NoteBytes, PartStepsRoundTripByteForByte) {
    one_part_param part;
    for (int s = 0; s < kStepsPerPart; ++s) {
        one_note& n = part.notes[s];
        // The 128 steps give notes 0 to 127, so the cast to int8_t loses nothing.
        n.midinote[s % 4] = int8_t(s % 128);  // the other slots stay empty (-1)
        n.vel = s * 3;
        n.on = s % 3 == 0;
        n.busy = s % 5 == 0;
        n.shift = s * 0.01;
        n.len = 1.0 + s;
        n.stroke = s ^ 0x55;
        n.cond = -s;
        n.slice = s % 16;
    }
    std::vector<uint8_t> bytes = notesToBytes(part.notes);
    ASSERT_EQ(bytes.size(), 6144u);

    one_part_param copy;
    ASSERT_TRUE(notesFromBytes(bytes, copy.notes));
    // Compares raw memory, so the padding inside the steps has to match as well.
    EXPECT_EQ(std::memcmp(copy.notes, part.notes, sizeof part.notes), 0);
    EXPECT_EQ(notesToBytes(copy.notes), bytes);
}

TEST(NoteBytes, WrongSizesAreRefusedAndFlagsNormalised) {
    std::array<one_note, 16> bar{};
    bar[3].vel = 42;
    // 16 steps need 16 * 48 = 768 bytes. One byte less is refused, and so is a full part of 6144.
    EXPECT_FALSE(notesFromBytes(std::vector<uint8_t>(767), bar));
    EXPECT_FALSE(notesFromBytes(std::vector<uint8_t>(6144), bar));
    EXPECT_EQ(bar[3].vel, 42);  // untouched by a refused block

    std::vector<uint8_t> hostile(768, 0);
    hostile[8] = 0x7F;   // "on" holding a value other than 0 or 1
    hostile[9] = 0xFF;   // "busy" likewise
    ASSERT_TRUE(notesFromBytes(hostile, bar));
    EXPECT_TRUE(bar[0].on);
    EXPECT_TRUE(bar[0].busy);
}

TEST(NoteBytes, SlicesAreSixteenBytesEach) {
    EXPECT_EQ(sizeof(one_slice), 16u);
    std::array<one_slice, 16> slices{};
    slices[2] = {0.25f, 0.5f, -3.0f, 1};
    std::vector<uint8_t> bytes = slicesToBytes(slices);
    ASSERT_EQ(bytes.size(), 256u);
    float start = 0;
    // Slice 2 begins at byte 2 * 16 = 32, and its start is the first field.
    std::memcpy(&start, &bytes[32], 4);
    EXPECT_EQ(start, 0.25f);
    std::array<one_slice, 16> back{};
    ASSERT_TRUE(slicesFromBytes(bytes, back));
    EXPECT_EQ(std::memcmp(back.data(), slices.data(), 256), 0);
    EXPECT_FALSE(slicesFromBytes(std::vector<uint8_t>(255), back));
}

}  // namespace
}  // namespace tonvaro
