#include <gtest/gtest.h>

#include "engine/core/QBDSP.h"
#include "engine/store/SongList.h"
#include "tests/engine/store/PatternStoreFixture.h"

namespace tonvaro {
namespace {

using plist::Array;
using plist::Dictionary;

// Factory bank 1 holds 3 patterns, bank 2 none, bank 3 holds 2 and bank 4
// holds 1; song 0 has three positions, song 1 one.
class PatternCodesTest : public test::PatternStoreFixture {
protected:
    void SetUp() override {
        PatternStoreFixture::SetUp();
        store->importBank(1, Array(3, Dictionary{}));
        store->importBank(3, Array(2, Dictionary{}));
        store->importBank(4, Array(1, Dictionary{}));
        Songs().assign({Dictionary{{"LIST", Array{Dictionary{{"#", 7}}, Dictionary{{"#", 4096 + 2}},
                                                  Dictionary{{"S", 2}}}}},
                        Dictionary{{"LIST", Array{Dictionary{{"#", "7"}}}}},
                        Dictionary{{"LIST", Array{Dictionary{{"#", 2048 + 1}}, Dictionary{{"#", -1000}}}}}});
    }
    void TearDown() override {
        Songs().assign({});
        PatternStoreFixture::TearDown();
    }
};

constexpr int32_t kBank = 4096;
constexpr int32_t kSong = 4096 + 2048;  // song 1, position 0

TEST_F(PatternCodesTest, NextAndPreviousPatterns) {
    struct Case {
        int32_t code, next, prev;
    };
    for (Case c : {
             Case{-1000, 0, -1000},                  // the plug-in's own slot stands before user pattern 0
             Case{0, 1, -1000},                      //
             Case{255, kBank, 254},                  // the last user pattern leads to bank 1
             Case{kBank + 2, 2 * kBank, kBank + 1},  // the last of bank 1 leads to bank 2, empty as it is
             Case{2 * kBank, 3 * kBank, kBank + 2},  // back from an empty bank to the last of bank 1
             Case{3 * kBank, 3 * kBank + 1, 2 * kBank},  // an empty bank's "last" pattern is its first
             Case{4 * kBank, 0, 3 * kBank + 1},      // after bank 4, the user bank again
             Case{2048, 2049, 2050},                 // song 0: round its three positions
             Case{2050, 2048, 2049},                 //
             Case{kSong, kSong, kSong},              // a song of one position
             Case{2 * 4096 + 2048 + 1, 2 * 4096 + 2048, 2 * 4096 + 2048},
             Case{3 * 4096 + 2048, 2048, 2048},  // no such song
             Case{-1, 2048, 2048},               // negative codes carry bit 11
         }) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(QBDSP::nextPattern(c.code), c.next);
        EXPECT_EQ(QBDSP::prevPattern(c.code), c.prev);
    }
}

TEST_F(PatternCodesTest, RealPatternNumbers) {
    struct Case {
        int32_t code, pattern;
    };
    for (Case c : {
             Case{2048, 7},
             Case{2049, kBank + 2},
             Case{2050, -999},              // a position without "#"
             Case{2051, -999},              // no such position
             Case{kSong, -999},             // "#" that is no number
             Case{2 * 4096 + 2048, -999},   // "#" naming a song position
             Case{2 * 4096 + 2049, -1000},  // the plug-in's own slot
             Case{5 * 4096 + 2048, -999},   // no such song
             Case{42, 42},                  // other codes pass unchanged
             Case{-100, -100},
         }) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(QBDSP::realPatternNumber(c.code), c.pattern);
    }
}

}  // namespace
}  // namespace tonvaro
