/*
 * Checks how part preset lists are sorted and read from disk. The lists are static members of
 * QBDSP and outlive a test, so the fixture copies them on construction and puts them back at the
 * end. List number 0 is the user's list, and 256 plus an index picks a lettered factory bank.
 */
#include <gtest/gtest.h>

#include "engine/core/QBDSP.h"
#include "engine/store/PartPresetLists.h"
#include "tests/engine/store/PatternStoreFixture.h"

namespace tonvaro {
namespace {

using plist::Array;
using plist::Dictionary;
using plist::Value;

class PartPresetListsTest : public test::PatternStoreFixture {
protected:
    void TearDown() override {
        // Restored before the base class takes its own set-up down.
        QBDSP::oscPresetList = saved_.first;
        QBDSP::userPresetList = saved_.second;
        PatternStoreFixture::TearDown();
    }

private:
    std::pair<Value, Value> saved_{QBDSP::oscPresetList, QBDSP::userPresetList};
};

Value named(const char* name) { return Dictionary{{"NAME", name}, {"TYP", 1}}; }

TEST_F(PartPresetListsTest, ListsSortByNameCaseSensitively) {
    QBDSP::userPresetList = Array{named("b"), named("B"), Dictionary{{"TYP", 2}}, named("a"), Value("junk")};
    QBDSP::sortPresetsBank(0);
    // Entries without a name come first and keep their order among themselves. Upper case sorts
    // before lower case, so "B" precedes "a".
    EXPECT_EQ(QBDSP::userPresetList,
              Value(Array{Dictionary{{"TYP", 2}}, Value("junk"), named("B"), named("a"), named("b")}));

    QBDSP::oscPresetList = Dictionary{{"A", Array{named("z"), named("y")}},
                                      {"B", Array{named("d"), named("c")}},
                                      {"E", Array{named("q"), named("p")}}};
    const Value before = QBDSP::oscPresetList;
    // 260 would be index 4, the bank "E", which is present in the dictionary and still has to stay
    // unsorted.
    for (int list : {-1, 260, 256 + 255}) QBDSP::sortPresetsBank(list);  // no such list
    EXPECT_EQ(QBDSP::oscPresetList, before);
    // 257 is index 1, so bank "B" is sorted and bank "A" keeps its order.
    QBDSP::sortPresetsBank(257);
    EXPECT_EQ(*QBDSP::oscPresetList.find("B"), Value(Array{named("c"), named("d")}));
    EXPECT_EQ(*QBDSP::oscPresetList.find("A"), Value(Array{named("z"), named("y")}));
}

TEST_F(PartPresetListsTest, UserPresetsFileIsCreatedButNeverReplaced) {
    // A missing file reads as an empty list and is created as such. One that cannot be parsed
    // gives nullopt, so a caller can tell it from an empty list.
    EXPECT_EQ(PartPresetLists::readUserPresets(), Value(Array{}));
    EXPECT_EQ(plist::readFile(productFolder() / "presets.plist"), Value(Array{}));

    writeSharedText("presets.plist", "not a property list");
    EXPECT_EQ(PartPresetLists::readUserPresets(), std::nullopt);
    EXPECT_EQ(sharedText("presets.plist"), "not a property list");

    EXPECT_EQ(PartPresetLists::readFactoryPresets(), std::nullopt);
    writeBundle("PartPresets", Dictionary{{"A", Array{named("x")}}});
    EXPECT_EQ(PartPresetLists::readFactoryPresets(), Value(Dictionary{{"A", Array{named("x")}}}));
}

}  // namespace
}  // namespace tonvaro
