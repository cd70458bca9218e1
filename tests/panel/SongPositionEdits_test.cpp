/*
 * Checks the edits of a song's position list: adding, replacing and removing positions, turning
 * the knob on one field, and finding patterns shared between songs. Songs are built as
 * dictionaries by small helpers, edited, and read back as a list of pattern numbers. The edits
 * return a new song or an empty result when nothing can be changed, so one constant song serves
 * many cases.
 */
#include "panel/SongPositionEdits.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/store/SongList.h"

namespace tonvaro {
namespace {

using plist::Array;
using plist::Dictionary;

// Without a start the "S" key is absent altogether, which the starting bar test relies on.
Dictionary position(int pattern, int end, std::optional<int> start = std::nullopt) {
    Dictionary entry{{"#", int64_t(pattern)}, {"E", int64_t(end)}, {"M", int64_t(0)}};
    if (start) entry["S"] = int64_t(*start);
    return entry;
}

Dictionary songOf(std::vector<Dictionary> positions) {
    Array list;
    for (auto& p : positions) list.emplace_back(std::move(p));
    return {{"LIST", std::move(list)}};
}

// Reads through the song list's own functions, in playing order, so an expected list shows both
// content and order.
std::vector<int> patternsOf(const Dictionary& song) {
    std::vector<int> patterns;
    for (int i = 0; i < songs::positionCount(song); ++i)
        patterns.push_back(songs::readPosition(*songs::position(song, i)).pattern);
    return patterns;
}

TEST(SongPositionEdits, AddInsertReplaceAndRemovePositions) {
    const Dictionary song = songOf({position(1, 1), position(2, 1), position(3, 1)});
    struct Case {
        int at;
        bool insert;
        std::vector<int> expected;
    };
    // With three positions, -1 adds at the end and so does 3, whether inserting or not. At 2,
    // inserting pushes pattern 3 back, while replacing drops it.
    for (const Case& c : {Case{-1, false, {1, 2, 3, 9}}, Case{2, true, {1, 2, 9, 3}}, Case{2, false, {1, 2, 9}},
                          Case{3, false, {1, 2, 3, 9}}, Case{3, true, {1, 2, 3, 9}}, Case{0, true, {9, 1, 2, 3}}}) {
        const auto edited = songWithPosition(song, position(9, 1), c.at, c.insert);
        ASSERT_TRUE(edited) << c.at << c.insert;
        EXPECT_EQ(patternsOf(*edited), c.expected) << c.at << c.insert;
        // An edited song is marked as changed.
        EXPECT_EQ(edited->at("CHG"), plist::Value(true));
    }
    EXPECT_FALSE(songWithPosition(song, position(9, 1), 4, true)) << "beyond the end";
    EXPECT_FALSE(songWithPosition(song, position(9, 1), 5, false));
    // A song without a list gets one.
    EXPECT_EQ(patternsOf(*songWithPosition(Dictionary{}, position(4, 1), -1, false)), std::vector<int>{4});

    EXPECT_EQ(patternsOf(*songWithoutPosition(song, 1)), (std::vector<int>{1, 3}));
    for (int outside : {-1, 3}) EXPECT_FALSE(songWithoutPosition(song, outside)) << outside;
    EXPECT_FALSE(songWithoutPosition(Dictionary{}, 0));
}

TEST(SongPositionEdits, TheKnobMovesTheEndingBarByPatternLengthsOrSingleBars) {
    // Gives every pattern a length of two bars, so a coarse detent is worth 2.
    const auto twoBars = [](int32_t) { return 2; };
    const Dictionary song = songOf({position(5, 4)});
    struct Case {
        int detents;
        bool fine;
        int end;
    };
    // From bar 4, one coarse detent gives 4 + 2 = 6 and one fine detent 5. Five coarse detents
    // down would give -6 and stop at the pattern's length of 2; fine ones stop at 1. Forty up stop
    // at 32 either way.
    for (const Case& c : {Case{1, false, 6}, Case{1, true, 5}, Case{-1, false, 2}, Case{-5, false, 2},
                          Case{-5, true, 1}, Case{40, false, 32}, Case{40, true, 32}}) {
        const auto edited = editedSongPosition(song, 0, SongPositionEdit::EndBar, c.detents, c.fine, twoBars);
        ASSERT_TRUE(edited) << c.detents << c.fine;
        EXPECT_EQ(edited->value, c.end) << c.detents << c.fine;
        EXPECT_EQ(songs::readPosition(*songs::position(edited->song, 0)).endBar, c.end);
        EXPECT_EQ(edited->song.at("CHG"), plist::Value(true));
    }
    // At the top already: nothing changes.
    EXPECT_FALSE(editedSongPosition(songOf({position(5, 32)}), 0, SongPositionEdit::EndBar, 1, false, twoBars));
}

TEST(SongPositionEdits, TheStartingBarStaysWithinThePatternAndThePlaceMovesOneAtATime) {
    const auto fourBars = [](int32_t) { return 4; };
    const Dictionary song = songOf({position(1, 4), position(2, 4, 3), position(3, 4)});
    EXPECT_EQ(editedSongPosition(song, 0, SongPositionEdit::StartBar, 1, false, fourBars)->value, 2)
        << "an absent start counts as 1";
    // 3 + 9 = 12 is held to the pattern's four bars.
    EXPECT_EQ(editedSongPosition(song, 1, SongPositionEdit::StartBar, 9, false, fourBars)->value, 4);
    // The start is already at 1, so a detent down changes nothing and the result is empty.
    EXPECT_FALSE(editedSongPosition(song, 0, SongPositionEdit::StartBar, -1, false, fourBars));

    // Five detents still move the position by one place, and the result reports its new index.
    const auto later = editedSongPosition(song, 0, SongPositionEdit::Place, 5, false, fourBars);
    ASSERT_TRUE(later);
    EXPECT_EQ(later->position, 1);
    EXPECT_EQ(patternsOf(later->song), (std::vector<int>{2, 1, 3}));
    // A detent count of 0 moves the position one place earlier.
    const auto earlier = editedSongPosition(song, 2, SongPositionEdit::Place, 0, false, fourBars);
    EXPECT_EQ(patternsOf(earlier->song), (std::vector<int>{1, 3, 2}));
    EXPECT_FALSE(editedSongPosition(song, 2, SongPositionEdit::Place, 1, false, fourBars)) << "already last";

    for (int outside : {-1, 3})
        EXPECT_FALSE(editedSongPosition(song, outside, SongPositionEdit::EndBar, 1, false, fourBars)) << outside;
    EXPECT_FALSE(editedSongPosition(song, 0, SongPositionEdit::None, 1, false, fourBars));
}

TEST(SongPositionEdits, ASongsPatternsAreSharedOnlyWhenAnotherSongPlaysOne) {
    // The first and third songs both play pattern 2, pattern 3 belongs to the second alone, and
    // the fourth has no list.
    const Array songs{songOf({position(1, 1), position(2, 1)}), songOf({position(3, 1)}),
                      songOf({position(2, 1), position(2, 1)}), Dictionary{}};
    struct Case {
        int song;
        bool shared;
    };
    // A pattern repeated inside one song is not shared; a song without a
    // list or outside the list shares nothing.
    for (const Case c : {Case{0, true}, Case{1, false}, Case{2, true}, Case{3, false}, Case{7, false}, Case{-1, false}})
        EXPECT_EQ(songPatternsSharedWithOtherSongs(songs, c.song), c.shared) << c.song;
    // With no other song to compare against, even a repeated pattern is not shared.
    EXPECT_FALSE(songPatternsSharedWithOtherSongs(Array{songOf({position(2, 1), position(2, 1)})}, 0));
}

}  // namespace
}  // namespace tonvaro
