#include <gtest/gtest.h>

#include "engine/core/QBDSP.h"
#include "engine/store/SongList.h"
#include "panel/PatternNames.h"
#include "tests/engine/store/PatternStoreFixture.h"

// The screen's pattern and song labels: bank letters, indexes from 0, song
// positions by their place in the song.
namespace tonvaro {
namespace {

using plist::Array;
using plist::Dictionary;

class PatternNamesTest : public test::PatternStoreFixture {
protected:
    void SetUp() override {
        PatternStoreFixture::SetUp();
        store->importBank(1, Array(4, Dictionary{}));
        // Song 0: a factory pattern, then a position without one.
        Songs().assign({Dictionary{{"NAME", "Live Set"},
                                   {"LIST", Array{Dictionary{{"#", 4096 + 3}}, Dictionary{{"S", 2}}}}}});
    }
    void TearDown() override {
        Songs().assign({});
        PatternStoreFixture::TearDown();
    }
};

TEST_F(PatternNamesTest, PatternsAndSongPositionsAreNamedForTheScreen) {
    const std::string name = QBDSP::getPresetName(4096 + 3);
    const struct {
        int32_t code;
        std::string label, song;
    } cases[] = {
        {-1, "", ""},
        {5, "U05: " + QBDSP::getPresetName(5), ""},
        {4096 + 3, "A03: " + name, ""},
        {2048, "1. A03 " + name, "Live Set"},
        {2048 + 1, "2. empty", "Live Set"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(makeNameOfPattern(c.code), c.label) << c.code;
        EXPECT_EQ(songNameOfPattern(c.code), c.song) << c.code;
    }
}

}  // namespace
}  // namespace tonvaro
