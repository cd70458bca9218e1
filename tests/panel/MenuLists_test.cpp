/*
 * Checks the rows the panel lists for its menus, with their text, tag, enabled state and dividers,
 * built from the menu tree and the live values of an engine. The main fixture fills an engine with
 * known parameter values, and its tests compare whole menus or single item texts against tables.
 * Further tests cover the mapping between folder rows and menu indices, which depends on song
 * mode, and the place a parameter opens in the menus. The last test reads song items from a plist
 * dictionary instead of the engine.
 */
#include "panel/MenuLists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/QBDSP.h"
#include "engine/render/QBMFX.h"
#include "engine/render/QBSFX.h"
#include "panel/MenuNumbers.h"
#include "panel/MenuTree.h"
#include "panel/SkinPresets.h"
#include "platform/files/ScratchDataRoot.h"

namespace tonvaro {

// A row as a failing expectation prints it (found by argument lookup, so it
// stands in the row's own namespace).
void PrintTo(const ListRow& row, std::ostream* out) {
    *out << "{\"" << row.text << "\", " << row.tag << (row.enabled ? "" : ", disabled")
         << (row.dividerBelow ? ", divider" : "") << "}";
}

namespace {

// One expected row: its text, tag and whether it may be chosen; `divider`
// when a separator follows it.
struct Row {
    std::string text;
    int64_t tag;
    bool enabled = true;
    bool divider = false;
};


// Compares row by row. The size check comes first and leaves this helper on a mismatch, so the
// loop cannot index past the end of rows; the calling test still goes on to its next statement.
void expectRows(const RowList& rows, const std::vector<Row>& expected) {
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i) + " " + expected[i].text);
        EXPECT_EQ(rows[i].text, expected[i].text);
        EXPECT_EQ(rows[i].tag, expected[i].tag);
        EXPECT_EQ(rows[i].enabled, expected[i].enabled);
        EXPECT_EQ(rows[i].dividerBelow, expected[i].divider);
    }
}

constexpr int kPart = 5;  // the current part: every part item edits its address

// Gives each test its own engine and data root, filled in SetUp with one known value per menu
// parameter. A test changes single values through set and then calls menu again, because the rows
// it got before keep their old text.
class MenuListsTest : public ::testing::Test {
protected:
    files::ScratchDataRoot root;
    std::unique_ptr<QBDSP> engine = QBDSP::create();
    // Buses count from 0 here and from 1 in the text, so 3 is shown as "Bus 4". No current song is
    // set, which the song item test relies on.
    MenuListContext context{.currentPartBus = 3};

    void SetUp() override {
        // Part items hold numbers without a part, and the menu code resolves them against curPart.
        // It must be the part written below, or the rows would show another part's values.
        engine->curPart = kPart;
        // An oscillator part: every sample item reads ": ---".
        const std::pair<int, float> part[] = {{1, 3},     {28, 16},  {31, 0.5f}, {29, 0.1f}, {30, 100}, {44, 1},
                                              {32, 1},    {45, -20}, {33, 0},    {34, 2},    {46, 0},   {40, 0},
                                              {41, 0.25f}, {42, 0.5f}, {43, 0},  {26, 2}};
        // The address is the part times 64 plus the number, so Steps, number 28, is written to 5 *
        // 64 + 28 = 348.
        for (auto [number, value] : part) set(partParamAddress(kPart, number), value);
        // Pattern and global addresses, from 1024 up, do not depend on the current part and are
        // written as they stand.
        const std::pair<int, float> rest[] = {
            {1033, 4}, {1038, 124.5f}, {1036, 2}, {1039, 0.12f}, {1024, 0.8f}, {1034, 2}, {1035, 1}, {1037, 3},
            {1040, 0}, {1041, 2},      {1042, 2}, {1043, 1},     {1030, 2},    {1031, 0.5f}, {1032, 1}, {1025, 3},
            {2048, 1}, {2063, 0},      {2073, 1}, {2068, 0},     {2051, 2},    {2064, 1},    {2097, 0}, {2098, 1},
            {2099, 3}, {2089, 0}};
        for (auto [address, value] : rest) set(QBParam(address), value);
        // The label and the pattern name are text, so they are stored directly and do not pass
        // through the parameter queue.
        std::strcpy(engine->partRecord(kPart).label, "KICK");
        engine->patternName = "Groove";
    }

    // Sets one parameter and drains the engine's message queue at once, so that the rows built
    // next are read after the change has been handled.
    void set(QBParam address, float value) {
        engine->safeSetParameter(address, value);
        engine->dequeueMessages();
    }

    // Builds the rows of one menu from the engine's present state. The multiOutput flag picks the
    // tree and with it the items that exist at all.
    RowList menu(int index, bool multiOutput = true) {
        return menuItemRows(menuTree(multiOutput), index, *engine, context);
    }
};

TEST_F(MenuListsTest, PartMenuOfBothBuilds) {
    // Part item 40 is 0, which selects the first groove. The list of names may be empty, and then
    // the row shows the bare number.
    const std::string groove = QBDSP::grooves_n.empty() ? "0" : QBDSP::grooves_n[0];
    // Rows common to both builds. A row carries a divider when a separator follows it in the tree,
    // since separators are no rows themselves. The base key and pitch are disabled because Tuning
    // is Standard, and the sample items because the part plays an oscillator.
    const std::vector<Row> shared = {
        {"Steps: 16", 28},
        {"Note Gate: 0.50", 31},
        {"Time Shift: 0.10", 29},
        {"Default Velocity: 100", 30},
        {"Pad Velocity: Vertical", 44},
        {"Automation: Stepped", 32},
        {"Stereo Delay: -20 ms", 45, true, true},
        {"Mute Group: None", 33},
        {"Exclusive Group: 2", 34, true, true},
        {"Tuning: Standard", 46},
        {"Base Midi Key: ---", 47, false},
        {"Base Pitch: ---", 48, false, true},
        {"Osc Controls: Osc Edit", 38, false},
        {"Sample Mode: ---", 37, false},
        {"Sample Size: ---", 35, false},
        {"Sample Re-Pitch: ---", 36, false},
        {"Sample Reverse: ---", 39, false, true},
        {"Groove: " + groove, 40},
        {"Groove \u2192 Time: 25 %", 41},
        {"Groove \u2192 Vel: 50 %", 42},
        {"Random \u2192 Vel: 0 %", 43, true, true},
        {"Color: RED", 26},
        {"Label: KICK", 0x9000},
    };
    // The multi-output build puts one more row in front, with its own divider, and leaves all
    // others unchanged.
    std::vector<Row> multi = {{"Output To: Bus 4", 0x8444, true, true}};
    multi.insert(multi.end(), shared.begin(), shared.end());
    expectRows(menu(kPartMenu, true), multi);
    expectRows(menu(kPartMenu, false), shared);
}

TEST_F(MenuListsTest, PatternAndUtilsMenus) {
    // Values from 0 to 1 are shown on a scale of 127 with the fraction cut off: a gain of 0.8 is
    // 101.6 and reads 101, and an edit value of 0.5 is 63.5 and reads 63. Swing is a percentage,
    // so 0.12 reads 12 %. The arpeggiator pattern counts from 0 and is shown from 1, while the
    // octaves are shown as stored.
    expectRows(menu(kPatternMenu), {
                                       {"Length: 4 bars", 1033},
                                       {"Name: Groove", 0x9001},
                                       {"Original BPM: 124.5", 1038, false},
                                       {"Rhythm Base: 16-Triplet", 1036},
                                       {"Swing: 12 %", 1039},
                                       {"Master Gain: 101", 1024, true, true},
                                       {"Key: D", 1034},
                                       {"Scale: Ionian", 1035},
                                       {"Chord Set: Set 3", 1037, true, true},
                                       {"Arpeggiator Pattern: 1", 1040},
                                       {"Arpeggiator Mode: Up/Dn", 1041},
                                       {"Arpeggiator Octaves: 2", 1042},
                                       {"Arpeggiator Repeat: 1", 1043, true, true},
                                       {"SendFX: " + std::string(sfxNames[2]), 1030},
                                       {"SendFX Edit: 63", 1031},
                                       {"SendFX Level: 127", 1032, true, true},
                                       {"MFX: " + std::string(mfxNames[3]), 1025},
                                   });
    // These are actions, not parameters, so their rows show the label with no value behind it.
    const std::vector<Row> utils = {
        {"Quantize Part", 0x800B},
        {"Clone Part Bar", 0x8020},
        {"Clone Pattern Bar", 0x8021},
        {"Reset Part Velocities", 0x800C},
        {"Clear Part Automation", 0x800D},
        {"Clear MFX Automation", 0x8013},
        {"Empty Current Pattern", 0x8018, true, true},
        {"Transpose Part Up", 0x8009},
        {"Transpose Part Down", 0x800A, true, true},
        {"Transpose Part's Bar Up", 0x8010},
        {"Transpose Part's Bar Dn", 0x8011, true, true},
        {"Shift Part Steps Right", 0x8014},
        {"Shift Part Steps Left", 0x8015},
    };
    expectRows(menu(kUtilsMenu), utils);
    // A one-bar pattern has no other bar to clone to.
    set(1033, 1);
    // Only the two clone rows, at index 1 and 2, change with the length; the rest of the menu must
    // stay as it was with 4 bars.
    std::vector<Row> oneBar = utils;
    oneBar[1].enabled = oneBar[2].enabled = false;
    expectRows(menu(kUtilsMenu), oneBar);
    // The plug-in's tree keeps the Song folder without items, so that the index of Settings stays
    // 4.
    EXPECT_TRUE(menu(kSongMenu).empty());
}

TEST_F(MenuListsTest, SettingsMenuOfBothBuilds) {
    // Rows up to the relative mode are the same in both builds; the two differ only in what
    // follows.
    const std::vector<Row> shared = {
        {"Master Limiter: On", 2048},
        {"Midi In Mode: Poly", 2063},
        {"Follow Cursor: On", 2073},
        {"Start with Host: Off", 2068},
        {"Rec Quantize: Start+End", 2051, true, true},
        {"Midi Learn...", 0x8114},
        {"Reset Midi Learn", 0x8115},
        {"Midi Knob Mode: Catch", 2064},
        {"Mute Buttons: Momentary", 2097},
        {"Other Buttons: Toggle", 2098},
        {"Relative Midi: 2's Complement", 2099, true, true},
    };
    // Skin is followed by a separator only when the bus item comes after it. The single-output
    // build drops both, so Skin is its last row and has no divider.
    std::vector<Row> multi = shared;
    const std::string skin = "Skin: " + std::string(skinPreset(0)->name);
    multi.push_back({skin, 2089, true, true});
    multi.push_back({"Save Bus Assignment", 0xAA00});
    expectRows(menu(kSettingsMenu, true), multi);
    std::vector<Row> single = shared;
    single.push_back({skin, 2089});
    expectRows(menu(kSettingsMenu, false), single);
}

TEST_F(MenuListsTest, AvailabilityFollowsTheSoundAndTuning) {
    // Two fields of the part record decide which sample items can be used: partType tells the kind
    // of sound, and editKnobsMode matters only for a bank sample's mode item. Size and re-pitch
    // need a user sample.
    const struct {
        int partType;
        int editKnobsMode;
        bool sampleMode, sampleSizeAndRepitch, oscControls, reverse;
    } cases[] = {
        {3, 1, false, false, false, false},       // oscillator
        {0x8005, 1, false, false, false, false},  // instrument
        {0xFF00, 1, false, false, false, false},  // wavetable
        {0x0102, 0, false, false, true, true},    // bank sample, edit knobs as effects
        {0x0102, 1, true, false, true, true},     // bank sample, edit knobs set the loop
        {0xFFFF, 0, true, true, true, true},      // user sample: its mode shows whatever the knobs do
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.partType);
        // The record is written directly, and the menu is built afresh for each case to pick up
        // the change.
        engine->partRecord(kPart).partType = c.partType;
        engine->partRecord(kPart).editKnobsMode = c.editKnobsMode;
        const RowList rows = menu(kPartMenu, false);
        // Looks a row up by its tag, not by its position. It indexes with the result at once, so a
        // tag passed here has to be an item of the Part menu.
        const auto enabled = [&](int64_t tag) { return rows[size_t(rows.indexOfTag(tag))].enabled; };
        EXPECT_EQ(enabled(37), c.sampleMode);
        EXPECT_EQ(enabled(35), c.sampleSizeAndRepitch);
        EXPECT_EQ(enabled(36), c.sampleSizeAndRepitch);
        EXPECT_EQ(enabled(38), c.oscControls);
        EXPECT_EQ(enabled(39), c.reverse);
    }
    set(partParamAddress(kPart, 46), 1);
    set(partParamAddress(kPart, 47), 60);
    // With Tuning at 1 the base key becomes editable and key 60 reads C4. The part is still the
    // user sample of the last case above.
    const RowList rows = menu(kPartMenu, false);
    EXPECT_EQ(rows[size_t(rows.indexOfTag(47))].text, "Base Midi Key: C4");
    EXPECT_TRUE(rows[size_t(rows.indexOfTag(47))].enabled);
}

TEST_F(MenuListsTest, ValueSuffixEdgeCases) {
    // The stereo delay shows a plus sign for positive values and "Off" for zero; negative values
    // are covered by the Part menu test.
    const struct {
        int number;
        float value;
        const char* text;
    } cases[] = {
        {45, 20, "Stereo Delay: +20 ms"},
        {45, 0, "Stereo Delay: Off"},
        {1040, 3, "Arpeggiator Pattern: 4"},
    };
    for (const auto& c : cases) {
        set(menuItemAddress(c.number, kPart), c.value);
        // The label is what stands before the colon of the expected text, so "Stereo Delay: +20
        // ms" gives "Stereo Delay".
        const std::string label = std::string(c.text).substr(0, std::string(c.text).find(':'));
        EXPECT_EQ(menuItemText(label, c.number, *engine, context).text, c.text);
    }
    // A zero first character makes the label empty; empty text is shown as dashes, so the row
    // never ends in a bare colon.
    engine->partRecord(kPart).label[0] = 0;
    EXPECT_EQ(menuItemText("Label", 0x9000, *engine, context).text, "Label: ---");
    engine->patternName.clear();
    EXPECT_EQ(menuItemText("Name", 0x9001, *engine, context).text, "Name: ---");
}

TEST(MenuFolderRowsTest, SongModeShowsSongAndSettings) {
    const plist::Array& tree = menuTree(true);
    // Outside song mode the Song folder is hidden, so the five menus give four rows and Settings
    // stands in row 3 with tag 4. A row's tag is its menu index, not its position.
    const RowList normal = menuFolderRows(tree, false);
    ASSERT_EQ(normal.size(), 4u);
    EXPECT_EQ(normal[3].text, "Settings");
    EXPECT_EQ(normal[3].tag, kSettingsMenu);
    const RowList song = menuFolderRows(tree, true);
    ASSERT_EQ(song.size(), 2u);
    EXPECT_EQ(song[0].text, "Song");
    EXPECT_EQ(song[1].tag, kSettingsMenu);

    // Folder row <-> menu index, both ways, in both modes.
    const struct {
        bool songMode;
        int row, menu;
    } places[] = {{false, 0, 0}, {false, 1, 1}, {false, 2, 2}, {false, 3, 4}, {true, 0, 3}, {true, 1, 4}};
    // In song mode the list starts at menu 3, so row 1 is menu 4. Outside it rows 0 to 2 equal
    // their menu index and row 3 skips Song.
    for (const auto& p : places) {
        EXPECT_EQ(menuIndexForFolderRow(p.row, p.songMode), p.menu);
        EXPECT_EQ(folderRowForMenuIndex(p.menu, p.songMode), p.row);
    }
    // A menu hidden in the given mode, or an index beyond the tree, has no row; the result is
    // empty and not a neighbouring row.
    EXPECT_FALSE(folderRowForMenuIndex(kSongMenu, false));
    EXPECT_FALSE(folderRowForMenuIndex(kPartMenu, true));
    EXPECT_FALSE(folderRowForMenuIndex(9, false));
    // The Part title is built with the current part, counted from 0 and shown from 1 with two
    // digits: 2 gives 03. Other menus show their stored title, and an index outside the tree gives
    // empty text.
    EXPECT_EQ(menuTitle(tree, kPartMenu, false, 2), "Part 03 Settings");
    EXPECT_EQ(menuTitle(tree, kUtilsMenu, false, 2), "Press  [ENTER]  to:");
    EXPECT_EQ(menuTitle(tree, 7, false, 2), "");
}

// The folder row depends on the mode as in the folder list, and the item row counts without
// separators. Scale follows six items and one separator in the Pattern menu, so it is row 7 less
// that separator's place, not entry 8.
TEST(MenuPlaceTest, ParametersOpenTheirMenuRowByTheFolderMapping) {
    const plist::Array& tree = menuTree(true);
    const struct {
        int address;
        bool songMode;
        std::optional<MenuPlace> place;
    } cases[] = {
        {28, false, MenuPlace{0, 1, true}},      // Steps, after "Output To"
        {1035, false, MenuPlace{1, 7, true}},    // Scale
        {2073, false, MenuPlace{3, 2, true}},    // Settings is folder row 3 outside song mode
        {2073, true, MenuPlace{1, 2, true}},     // and row 1 in it
        {2068, false, MenuPlace{3, 3, false}},   // Start with Host: selected, not entered
        {0x8114, false, MenuPlace{3, 5, false}}, // an action is never entered at once
        {28, true, std::nullopt},                // the Part menu is hidden in song mode
        {0x7777, false, std::nullopt},           // no item carries it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const auto place = menuPlaceForParameter(tree, c.address, c.songMode);
        // Both sides must agree on having a place before either is read; on a mismatch the test
        // ends here.
        ASSERT_EQ(place.has_value(), c.place.has_value());
        if (place) {
            EXPECT_EQ(place->folderRow, c.place->folderRow);
            EXPECT_EQ(place->itemRow, c.place->itemRow);
            EXPECT_EQ(place->enterAtOnce, c.place->enterAtOnce);
        }
    }
}

}  // namespace
}  // namespace tonvaro

namespace tonvaro {
namespace {

TEST_F(MenuListsTest, SongItemsReadTheCurrentSongAndShowTheirLabelWithoutOne) {
    struct Case {
        plist::Dictionary song;
        std::string name, globalTempo, tempo;
        bool tempoEditable;
    };
    // The tempo row depends on the global tempo entry: any nonzero integer turns it on, and only
    // then is the tempo shown and editable. It is rounded to one decimal, so 99.96 reads 100.0. A
    // value of the wrong type counts as missing: a number gives no name, and a text leaves the
    // global tempo off.
    const Case cases[] = {
        {{{"NAME", "Set"}, {"GTMP", int64_t(1)}, {"BPM", 99.96}}, "Name: Set", "Global Tempo: On", "Song BPM: 100.0",
         true},
        {{{"NAME", "Set"}, {"GTMP", int64_t(0)}, {"BPM", 140.0}}, "Name: Set", "Global Tempo: Off", "Song BPM: ---",
         false},
        {{{"GTMP", int64_t(3)}}, "Name: ", "Global Tempo: On", "Song BPM: 120.0", true},  // no tempo stored: 120
        {{{"NAME", int64_t(5)}, {"GTMP", "yes"}}, "Name: ", "Global Tempo: Off", "Song BPM: ---", false},  // foreign
    };
    for (const Case& c : cases) {
        // The context holds only a pointer to the song, which stays valid because the case table
        // outlives the loop.
        const MenuListContext song{.currentSong = &c.song};
        EXPECT_EQ(menuItemText("Name", kSongNameEntry, *engine, song).text, c.name);
        EXPECT_EQ(menuItemText("Global Tempo", kSongGlobalTempo, *engine, song).text, c.globalTempo);
        const MenuItemText tempo = menuItemText("Song BPM", kSongTempo, *engine, song);
        EXPECT_EQ(tempo.text, c.tempo);
        EXPECT_EQ(tempo.enabled, c.tempoEditable);
    }
    // The plug-in has no song menu: the label alone.
    EXPECT_EQ(menuItemText("Song BPM", kSongTempo, *engine, context).text, "Song BPM");
}

}  // namespace
}  // namespace tonvaro
