#include "panel/ScreenText.h"

#include <gtest/gtest.h>

#include <string>

#include "panel/ItemLists.h"

namespace tonvaro {
namespace {

// "é" is 2 bytes, "€" 3 and "𝄞" 4.
TEST(ScreenTextTest, CutsOnlyBetweenCharacters) {
    struct Case {
        std::string text;
        size_t maxBytes;
        std::string kept;
    };
    const Case cases[] = {
        {"abc", 10, "abc"},
        {"abc", 2, "ab"},
        {"aé", 2, "a"},           // the cut would fall inside "é"
        {"aé", 3, "aé"},
        {"€€", 5, "€"},
        {"a𝄞b", 4, "a"},
        {"a𝄞b", 5, "a𝄞"},
        {"ab\xC3", 10, "ab"},     // a character left incomplete at the end
        {"ab\xE2\x82", 10, "ab"},
        {"a\x80z", 10, "a\x80z"},  // a stray byte is kept, not a reason to drop the rest
        {"", 4, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(wholeCharactersWithin(c.text, c.maxBytes), c.kept) << c.text;
}

TEST(ScreenTextTest, NameFieldsStopAtTheTerminatorOrAWholeCharacter) {
    const char full[10] = {'P', 'a', 'd', ' ', 'A', 'B', 'C', 'D', '\xC3', '\xA9'};  // no terminator
    EXPECT_EQ(textOfNameField(full, sizeof full), "Pad ABCDé");
    const char cut[10] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', '\xC3', '\0'};
    EXPECT_EQ(textOfNameField(cut, sizeof cut), "ABCDEFGH");
    const char shortName[10] = "Kick";
    EXPECT_EQ(textOfNameField(shortName, sizeof shortName), "Kick");
}

TEST(ScreenTextTest, LongMultiByteNamesReachTheListRowsWhole) {
    std::string name;
    for (int i = 0; i < 90; ++i) name += "€";  // 270 bytes, longer than any fixed text buffer
    const PatternSource source{[&](int32_t) { return name; }, "", [](int32_t) { return 1; }};
    const RowList rows = patternItemRows(256, 7, 0, source);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text, "A00  " + name);
    EXPECT_EQ(screenText("%s / %d", name.c_str(), 7), name + " / 7");
}

}  // namespace
}  // namespace tonvaro
