/*
 * Checks the menu trees, nested plist dictionaries with a name "N", a title "M" and items "I",
 * against tables written out by hand. The tables hold the multi-output plug-in's tree;
 * expectedTree and the app test derive the other variants from them by removing or inserting
 * entries at fixed positions. The parameterized tests run on both plug-in builds and compare
 * names, order and the stored form of each item. The others cover row counting, the search for an
 * item by number and readers given incomplete nodes.
 */
#include "panel/MenuTree.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/QBParameters.h"
#include "panel/MenuNodes.h"
#include "panel/MenuNumbers.h"

namespace tonvaro {
namespace {

// One expected item: a label and its number, or a separator.
struct Item {
    std::string label;
    // Empty for a separator, which is how the tables tell it from a row.
    std::optional<int32_t> number;
    // Comparing label and number together lets a whole item list be checked with one EXPECT_EQ,
    // order included.
    bool operator==(const Item&) const = default;
};
// Defined ahead of the tables because they copy it while they are initialized, and objects in one
// source file are initialized in the order they are written.
const Item kDivider{"---", std::nullopt};

using Items = std::vector<Item>;

// The multi-output tree, item by item.
const Items kPart = {
    {"Output To", 0x8444}, kDivider,
    {"Steps", 0x1C}, {"Note Gate", 0x1F}, {"Time Shift", 0x1D}, {"Default Velocity", 0x1E},
    {"Pad Velocity", 0x2C}, {"Automation", 0x20}, {"Stereo Delay", 0x2D}, kDivider,
    {"Mute Group", 0x21}, {"Exclusive Group", 0x22}, kDivider,
    {"Tuning", 0x2E}, {"Base Midi Key", 0x2F}, {"Base Pitch", 0x30}, kDivider,
    {"Osc Controls", 0x26}, {"Sample Mode", 0x25}, {"Sample Size", 0x23}, {"Sample Re-Pitch", 0x24},
    {"Sample Reverse", 0x27}, kDivider,
    {"Groove", 0x28}, {"Groove \u2192 Time", 0x29}, {"Groove \u2192 Vel", 0x2A}, {"Random \u2192 Vel", 0x2B}, kDivider,
    {"Color", 0x1A}, {"Label", 0x9000},
};
// The numbers are parameter addresses in hex, the same ones that appear elsewhere in decimal:
// 0x409 is 1033, the pattern length.
const Items kPattern = {
    {"Length", 0x409}, {"Name", 0x9001}, {"Original BPM", 0x40E}, {"Rhythm Base", 0x40C}, {"Swing", 0x40F},
    {"Master Gain", 0x400}, kDivider,
    {"Key", 0x40A}, {"Scale", 0x40B}, {"Chord Set", 0x40D}, kDivider,
    {"Arpeggiator Pattern", 0x410}, {"Arpeggiator Mode", 0x411}, {"Arpeggiator Octaves", 0x412},
    {"Arpeggiator Repeat", 0x413}, kDivider,
    {"SendFX", 0x406}, {"SendFX Edit", 0x407}, {"SendFX Level", 0x408}, kDivider,
    {"MFX", 0x401},
};
// Each number here has bit 15 set, which marks an action. The app test inserts a row by position,
// so a change in the order above the first divider affects it too.
const Items kUtils = {
    {"Quantize Part", 0x800B}, {"Clone Part Bar", 0x8020}, {"Clone Pattern Bar", 0x8021},
    {"Reset Part Velocities", 0x800C}, {"Clear Part Automation", 0x800D}, {"Clear MFX Automation", 0x8013},
    {"Empty Current Pattern", 0x8018}, kDivider,
    {"Transpose Part Up", 0x8009}, {"Transpose Part Down", 0x800A}, kDivider,
    {"Transpose Part's Bar Up", 0x8010}, {"Transpose Part's Bar Dn", 0x8011}, kDivider,
    {"Shift Part Steps Right", 0x8014}, {"Shift Part Steps Left", 0x8015},
};
// The last two entries, a divider and the bus item, have to stay at the end: the single-output
// tree is made by cutting them off.
const Items kSettings = {
    {"Master Limiter", 0x800}, {"Midi In Mode", 0x80F}, {"Follow Cursor", 0x819}, {"Start with Host", 0x814},
    {"Rec Quantize", 0x803}, kDivider,
    {"Midi Learn...", 0x8114}, {"Reset Midi Learn", 0x8115}, {"Midi Knob Mode", 0x810}, {"Mute Buttons", 0x831},
    {"Other Buttons", 0x832}, {"Relative Midi", 0x833}, kDivider,
    {"Skin", 0x829}, kDivider, {"Save Bus Assignment", 0xAA00},
};

struct Folder {
    std::string name, title;
    Items items;
};

// Gives the tree for one build, with the folders in the order of the menu index constants, since
// the code below indexes it by them. Song is present without items in both builds.
std::vector<Folder> expectedTree(bool multiOutput) {
    std::vector<Folder> tree = {
        {"Part", "Part Settings", kPart},
        {"Pattern", "Pattern Settings", kPattern},
        {"Utils", "Press  [ENTER]  to:", kUtils},
        {"Song", "Song Menu", {}},
        {"Settings", "Global Settings", kSettings},
    };
    if (!multiOutput) {
        Items& part = tree[kPartMenu].items;
        // Removes "Output To" together with the divider behind it; leaving the divider would start
        // the menu with a separator.
        part.erase(part.begin(), part.begin() + 2);
        tree[kSettingsMenu].items.resize(tree[kSettingsMenu].items.size() - 2);
    }
    return tree;
}

// Turns a folder's items into the table's form. A separator yields no number from menuItemNumber
// and so compares equal to kDivider.
Items itemsOf(const plist::Value& folder) {
    Items items;
    for (const plist::Value& item : menuFolderItems(folder)) items.push_back({menuNodeName(item), menuItemNumber(item)});
    return items;
}

// The parameter is the multiOutput flag: true for the build with several outputs.
class MenuTreeBuildTest : public testing::TestWithParam<bool> {};

TEST_P(MenuTreeBuildTest, FoldersAndItemsFollowTheTablesInOrder) {
    const plist::Array& tree = menuTree(GetParam());
    const std::vector<Folder> expected = expectedTree(GetParam());
    ASSERT_EQ(tree.size(), expected.size());
    for (size_t menu = 0; menu < tree.size(); ++menu) {
        SCOPED_TRACE(expected[menu].name);
        const plist::Dictionary* folder = tree[menu].dictionary();
        // Stops the test before the pointer is used in the next check.
        ASSERT_NE(folder, nullptr);
        EXPECT_EQ(folder->size(), 3u);  // "N", "M" and "I", the last also when empty
        EXPECT_EQ(menuNodeName(tree[menu]), expected[menu].name);
        EXPECT_EQ(menuFolderTitle(tree[menu]), expected[menu].title);
        ASSERT_NE(tree[menu].find("I"), nullptr);
        EXPECT_EQ(itemsOf(tree[menu]), expected[menu].items);
    }
}

TEST_P(MenuTreeBuildTest, ItemsAreLabelAndIntegerOrABareSeparator) {
    for (const plist::Value& folder : menuTree(GetParam()))
        for (const plist::Value& item : menuFolderItems(folder)) {
            if (isMenuSeparator(item)) {
                // A separator holds its name and nothing else, not even an empty number.
                EXPECT_EQ(item, plist::Value(plist::Dictionary{{"N", "---"}}));
                continue;
            }
            // An item is exactly a label and a number. The number has to be stored as an integer,
            // because menuItemNumber gives nothing for a real value.
            ASSERT_EQ(item.dictionary()->size(), 2u) << menuNodeName(item);
            EXPECT_TRUE(item.find("P")->isInteger()) << menuNodeName(item);
        }
}

// Every number that is no action code names a row of the parameter registry.
TEST_P(MenuTreeBuildTest, EveryParameterNumberHasARegistryRow) {
    for (const plist::Value& folder : menuTree(GetParam()))
        for (const plist::Value& item : menuFolderItems(folder)) {
            const std::optional<int32_t> number = menuItemNumber(item);
            // Separators have no number and actions are no parameters, so neither can be expected
            // in the registry.
            if (!number || isActionCode(*number)) continue;
            EXPECT_NE(parameterByNumber(QBParam(*number)), nullptr) << menuNodeName(item) << " " << *number;
        }
}

// Runs the tests above once per build, and the generator puts the build's name in the test name
// instead of a parameter index.
INSTANTIATE_TEST_SUITE_P(BothBuilds, MenuTreeBuildTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "MultiOutput" : "SingleOutput";
                         });

TEST(MenuTreeTest, SingleOutputBuildOffersNoBus) {
    const plist::Array& tree = menuTree(false);
    // The counts include separators: the full Part menu has 30 entries and loses two here, and
    // Settings goes from 16 to 14.
    EXPECT_EQ(menuFolderItems(tree[kPartMenu]).size(), 28u);
    EXPECT_EQ(menuNodeName(menuFolderItems(tree[kPartMenu]).front()), "Steps");
    EXPECT_EQ(menuFolderItems(tree[kSettingsMenu]).size(), 14u);
    EXPECT_EQ(menuNodeName(menuFolderItems(tree[kSettingsMenu]).back()), "Skin");
    EXPECT_FALSE(findMenuItem(tree, kOutputTo));
    EXPECT_FALSE(findMenuItem(tree, kSaveBusAssignment));
}

// Separators are no rows: the list draws a divider under the row before one.
TEST(MenuTreeTest, UtilsMenuHasThirteenRowsWithDividersAfterRowsSevenNineEleven) {
    // Holds the number of rows counted when a separator is met, which is also the one-based
    // position of the row that gets the divider. The first separator comes after seven rows and so
    // records 7.
    std::vector<int> rowsWithDivider;
    int rows = 0;
    for (const plist::Value& item : menuFolderItems(menuTree(true)[kUtilsMenu])) {
        if (isMenuSeparator(item))
            rowsWithDivider.push_back(rows);
        else
            ++rows;
    }
    EXPECT_EQ(rows, 13);
    EXPECT_EQ(rowsWithDivider, (std::vector<int>{7, 9, 11}));
}

TEST(MenuTreeTest, FindsItemsByStoredNumberCountingOnlyNumberedRows) {
    // The expected place is the menu and the row without separators. Color is entry 28 of the full
    // Part menu, counted from 0, with six separators before it, so it is row 22; without "Output
    // To" it is row 21.
    const struct {
        bool multiOutput;
        int32_t number;
        std::optional<MenuItemPlace> place;
    } cases[] = {
        {true, kOutputTo, MenuItemPlace{kPartMenu, 0}},
        {true, 28, MenuItemPlace{kPartMenu, 1}},
        {false, 28, MenuItemPlace{kPartMenu, 0}},
        {true, 26, MenuItemPlace{kPartMenu, 22}},
        {false, 26, MenuItemPlace{kPartMenu, 21}},  // the removed separator was no row
        {true, kPatternNameEntry, MenuItemPlace{kPatternMenu, 1}},
        {true, 0x401, MenuItemPlace{kPatternMenu, 16}},
        {true, kShiftPartStepsLeft, MenuItemPlace{kUtilsMenu, 12}},
        {true, 0x829, MenuItemPlace{kSettingsMenu, 11}},
        {true, kSaveBusAssignment, MenuItemPlace{kSettingsMenu, 12}},
        {true, 28 + 5 * 64, std::nullopt},  // items hold part-independent numbers
        {true, 0, std::nullopt},
        {true, 15, std::nullopt},  // the filter type is picked from a list, not a menu
    };
    for (const auto& c : cases)
        EXPECT_EQ(findMenuItem(menuTree(c.multiOutput), c.number), c.place)
            << c.number << (c.multiOutput ? " multi" : " single");
}

// The app's tree: the single-output plug-in's Part menu, its own Pattern
// and Utils rows, the song items and no Settings menu.
TEST(MenuTreeTest, TheAppsTreeHasItsOwnRowsInFourFolders) {
    Items part = kPart;
    part.erase(part.begin(), part.begin() + 2);
    // Compared with the plug-in's Pattern menu, number 1038 is labelled "Tempo" here, and two
    // chain items follow the gain before the first divider.
    const Items pattern = {
        {"Length", 1033}, {"Name", 0x9001}, {"Tempo", 1038}, {"Rhythm Base", 1036}, {"Swing", 1039},
        {"Master Gain", 1024}, {"Chain To", 1044}, {"Chain Repeat", 1045}, kDivider,
        {"Key", 1034}, {"Scale", 1035}, {"Chord Set", 1037}, kDivider,
        {"Arpeggiator Pattern", 1040}, {"Arpeggiator Mode", 1041}, {"Arpeggiator Octaves", 1042},
        {"Arpeggiator Repeat", 1043}, kDivider,
        {"SendFX", 1030}, {"SendFX Edit", 1031}, {"SendFX Level", 1032}, kDivider,
        {"MFX", 1025},
    };
    Items utils = kUtils;
    // Index 7 is the first divider, so the new row lands right after "Empty Current Pattern" and
    // stays within the first group.
    utils.insert(utils.begin() + 7, Item{"Delete All User Patterns", 0x810A});
    const Items song = {
        {"Name", 0x8400}, {"Global Tempo", 0x8401}, {"Song BPM", 0x8402}, kDivider,
        {"New Song...", 0x8403}, {"Clone Song", 0x8404}, {"Delete Song", 0x8405}, {"Clear Song Automation", 0x8406},
    };
    const std::vector<Folder> expected = {
        {"Part", "Part Settings", part},
        {"Pattern", "Pattern Settings", pattern},
        {"Utils", "Press  [ENTER]  to:", utils},
        {"Song", "Song Menu", song},
    };
    const plist::Array& tree = appMenuTree();
    // The sizes must match before the loop, which indexes both lists with the same counter.
    ASSERT_EQ(tree.size(), expected.size());
    for (size_t menu = 0; menu < tree.size(); ++menu) {
        SCOPED_TRACE(expected[menu].name);
        EXPECT_EQ(menuNodeName(tree[menu]), expected[menu].name);
        EXPECT_EQ(menuFolderTitle(tree[menu]), expected[menu].title);
        EXPECT_EQ(itemsOf(tree[menu]), expected[menu].items);
    }
}

// Readers answer a node without the wanted key with empty text, an empty list or no number, so
// callers can walk a tree without checking each node first.
TEST(MenuTreeTest, NodeReadersTolerateMissingKeys) {
    const plist::Value empty = plist::Dictionary{};
    EXPECT_EQ(menuNodeName(empty), "");
    EXPECT_EQ(menuFolderTitle(empty), "");
    EXPECT_TRUE(menuFolderItems(empty).empty());
    EXPECT_FALSE(menuItemNumber(empty));
    // A real number is refused even when it is whole: 2.0 is not read as item 2.
    EXPECT_FALSE(menuItemNumber(plist::Dictionary{{"N", "Real"}, {"P", 2.0}}));
    EXPECT_FALSE(menuItemNumber(plist::Dictionary{{"N", "-"}, {"P", 28}}));  // a separator never has a number
    // The search passes over a folder without items and over an entry that is no dictionary at
    // all, and ends without a result.
    EXPECT_FALSE(findMenuItem(plist::Array{empty, plist::Value("text")}, 28));
}

}  // namespace
}  // namespace tonvaro
