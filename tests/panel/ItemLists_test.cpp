/*
 * Checks the rows shown in the panel's lists: patterns and songs, filter and modulator types,
 * sounds and wavetables, presets and sample folders. Most tests feed small hand-made catalogues to
 * a row builder and compare texts and tags. A tag identifies what a row stands for, and the tag of
 * a folder row is what the matching item list takes, so the two must agree. The place functions go
 * the other way, from a stored code or identity to a row. The sample folder tests work on a real
 * directory tree under a scratch root.
 */
#include "panel/ItemLists.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "panel/MuteString.h"
#include "panel/SampleFolderListing.h"
#include "panel/SelectionRows.h"
#include "platform/files/ScratchDataRoot.h"

namespace tonvaro {
namespace {

std::vector<std::string> texts(const RowList& rows) {
    std::vector<std::string> out;
    for (const ListRow& row : rows.rows()) out.push_back(row.text);
    return out;
}

std::vector<int64_t> tags(const RowList& rows) {
    std::vector<int64_t> out;
    for (const ListRow& row : rows.rows()) out.push_back(row.tag);
    return out;
}

PatternSource patternSource() {
    // Names repeat the code they were asked for, so a row shows which pattern it stands for. Bank
    // 2, which the folder list calls Bank B, is empty. The count of 3 does not limit the user
    // folder, which still lists 256 patterns.
    return {[](int32_t code) { return "P" + std::to_string(code); }, "Host Pattern",
            [](int32_t bank) { return bank == 2 ? 0 : 3; }};
}

TEST(PatternListsTest, FoldersAndPatternsFollowTheUserSplit) {
    const RowList folders = patternFolderRows(false, 0, {});
    EXPECT_EQ(texts(folders), (std::vector<std::string>{"AUv3", "User", "Bank A", "Bank B", "Bank C", "Bank D"}));
    // The host slot has tag -1000, user folders count from 0 and the banks from 256.
    EXPECT_EQ(tags(folders), (std::vector<int64_t>{-1000, 0, 256, 257, 258, 259}));
    EXPECT_TRUE(folders[0].dividerBelow && folders[1].dividerBelow);

    RowList users = patternItemRows(0, 1, 0, patternSource());
    ASSERT_EQ(users.size(), 256u);
    EXPECT_EQ(users[0].text, "U00  P0");
    EXPECT_EQ(users[255].text, "U255  P255");

    EXPECT_EQ(patternFolderRows(false, 4, {}).size(), 1u + 16 + 4);  // host slot, user folders, banks
    // A split of 4 makes 2^4 = 16 user folders of 256 / 16 = 16 patterns. Folder tag 2 therefore
    // starts at pattern 2 * 16 = 32.
    users = patternItemRows(2, 3, 4, patternSource());  // the third of sixteen folders
    ASSERT_EQ(users.size(), 16u);
    EXPECT_EQ(users[0].tag, 32);
    EXPECT_EQ(users[15].tag, 47);

    const RowList bankA = patternItemRows(256, 7, 4, patternSource());
    EXPECT_EQ(texts(bankA), (std::vector<std::string>{"A00  P4096", "A01  P4097", "A02  P4098"}));
    EXPECT_TRUE(patternItemRows(257, 8, 4, patternSource()).empty());  // a bank of no patterns
    EXPECT_EQ(texts(patternItemRows(-1000, 0, 0, patternSource())), (std::vector<std::string>{"AU  Host Pattern"}));
}

TEST(PatternListsTest, WithoutAHostSlotTheFoldersAndPlacesMoveUpOneRow) {
    const RowList folders = patternFolderRows(false, 2, {}, false);
    EXPECT_EQ(texts(folders), (std::vector<std::string>{"User 1", "User 2", "User 3", "User 4", "Bank A", "Bank B",
                                                        "Bank C", "Bank D"}));
    struct Case {
        int32_t code, split;
        PatternPlace place;
    };
    // With a split of 2 a user folder holds 64 patterns, so code 70 is folder 1, item 6. Pattern
    // 4098 is item 2 of Bank A, which follows the four user folders in row 4. The host code has no
    // row of its own here and falls back to the first place.
    for (const Case& c : {Case{70, 2, {1, 6}}, Case{5, 0, {0, 5}}, Case{4096 + 2, 2, {4, 2}}, Case{-1000, 0, {0, 0}}}) {
        EXPECT_EQ(patternPlace(c.code, c.split, false), c.place) << c.code;
        // The rows are those the folder list shows.
        if (c.code >= 0) {
            const RowList shown = patternFolderRows(false, c.split, {}, false);
            const RowList items =
                patternItemRows(shown[size_t(c.place.folderRow)].tag, c.place.folderRow, c.split, patternSource());
            // Going from the code to a place and back through both lists must give the same code.
            EXPECT_EQ(items[size_t(c.place.itemRow)].tag, c.code) << c.code;
        }
    }
}

TEST(PatternListsTest, SongsAndTheirPositions) {
    plist::Array songs = {
        plist::Value(plist::Dictionary{{"NAME", "First"}, {"LIST", plist::Array{}}}),
        plist::Value(plist::Dictionary{
            {"NAME", "Second"},
            {"LIST", plist::Array{
                         plist::Value(plist::Dictionary{{"#", 3}, {"E", 4}, {"M", 0x0101}, {"S", 1}}),
                         plist::Value(plist::Dictionary{{"#", 4096 * 2 + 5}, {"E", 8}, {"M", 0}, {"S", 3}}),
                     }}}),
    };
    const RowList folders = patternFolderRows(true, 0, songs);
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[1].text, "Second");
    EXPECT_EQ(folders[1].subText, "Song 2");
    EXPECT_EQ(folders[1].fontSizeDelta, -1);

    const auto names = [](int32_t code) { return "N" + std::to_string(code); };
    // A song without entries offers "Add..." even when it is not being edited.
    EXPECT_EQ(texts(songEntryRows(songs, 0, false, names)), (std::vector<std::string>{"Add..."}));
    const RowList entries = songEntryRows(songs, 1, false, names);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text, "1. U03 N3");
    // An entry that starts at bar 1 shows just its length; one that starts later shows both ends,
    // as the next entry does with 3 and 8.
    EXPECT_EQ(entries[0].subText, mutes2string(0x0101) + "   Bars: 4");
    // 4096 * 2 + 5 = 8197 is pattern 5 of bank 2, shown as B05.
    EXPECT_EQ(entries[1].text, "2. B05 N8197");
    EXPECT_EQ(entries[1].subText, mutes2string(0) + "   From: 3   To: 8");
    // The song index sits from bit 12 upwards, with 0x800 set and the entry index added: 4096 +
    // 2048 + 1 = 6145.
    EXPECT_EQ(entries[1].tag, ((1 << 12) | 0x800) + 1);
    EXPECT_EQ(songEntryRows(songs, 1, true, names).size(), 3u);  // "Add..." while editing
    // There are two songs, so indices 2 and -1 lie outside the list and get no "Add..." row even
    // while editing.
    EXPECT_TRUE(songEntryRows(songs, 2, true, names).empty());
    EXPECT_TRUE(songEntryRows(songs, -1, true, names).empty());
}

TEST(MuteStringTest, WhiteSquaresForMutedParts) {
    // U+FE0E asks for the plain text form of the square instead of an emoji.
    const std::string muted = "\u25FD\uFE0E", sounding = "\u25FE\uFE0E";
    std::string expected;
    for (int part = 0; part < 16; ++part) {
        if (part == 8) expected += ' ';
        expected += part == 0 || part == 8 ? muted : sounding;
    }
    // 0x0101 sets bits 0 and 8, the first part of each group of eight.
    EXPECT_EQ(mutes2string(0x0101), expected);
}

TEST(TypeListsTest, SavedTypesAreMarkedAndGrouped) {
    const RowList filters = filterRows(4);
    ASSERT_EQ(filters.size(), 18u);
    EXPECT_EQ(filters[4].text, "LP 4-Pole Softclip \u2713");
    for (size_t i : {0u, 4u, 8u, 12u, 16u}) EXPECT_TRUE(filters[i].dividerBelow) << i;
    EXPECT_FALSE(filters[17].dividerBelow);

    const RowList modulators = modulatorRows(20);
    ASSERT_EQ(modulators.size(), 55u);
    EXPECT_EQ(modulators[0].text, "None");
    // Tags run through the six targets before the shape changes, but the rows keep the shapes of
    // one target together. That is why the second row has tag 1 + 6 = 7. Tag 20 = 1 + 3 * 6 + 1 is
    // the fourth shape on the second target.
    EXPECT_EQ(modulators[1].tag, 1);  // target Filter, shape EG Up
    EXPECT_EQ(modulators[2].tag, 7);  // target Filter, shape EG Down
    // Row and tag differ, so the marked row has to be looked up by its tag.
    const int marked = modulators.indexOfTag(20);
    EXPECT_EQ(modulators[size_t(marked)].text, "Pitch \u2190 LFO BPM \u2713");
    EXPECT_TRUE(modulators[size_t(marked)].whiteText);
    EXPECT_EQ(modulatorNames().at(54), "IFX \u2190 S&H BPM");

    EXPECT_EQ(insertEffectRows(0).size(), 34u);
    // The rows come out in order of value, not in the order given.
    EXPECT_EQ(texts(valueRows({{3, "c"}, {1, "a"}})), (std::vector<std::string>{"a", "c"}));
}

TEST(SoundListsTest, CatalogueGroupsAndOscillators) {
    plist::Array oscillators;
    for (int i = 0; i < 83; ++i)
        oscillators.push_back(plist::Value(plist::Dictionary{{"N", "Osc " + std::to_string(i)}, {"#", i}}));
    const plist::Value list(plist::Dictionary{
        {"0", plist::Value(plist::Dictionary{{"N", "Osc"}, {"#", 0}, {"I", oscillators}})},
        {"65280", plist::Value(plist::Dictionary{
                      {"N", "Wave"}, {"#", 65280},
                      {"I", plist::Array{plist::Value(plist::Dictionary{{"N", "Basic"}, {"#", 65280}})}}})},
        {"65541", plist::Value(plist::Dictionary{{"N", "Open"}, {"#", 65541}})},
        {"2", plist::Value(plist::Dictionary{{"N", "Snares"}, {"#", 2}})},
        {"10", plist::Value(plist::Dictionary{{"N", "Toms"}, {"#", 10}})},
        {"128", plist::Value(plist::Dictionary{{"N", "Instrum"}, {"#", 128}})},
    });
    const RowList folders = sampleFolderRows(list);
    // The samples folder leads, then the entry above 0xFFFF, the oscillators and the waves, then
    // the rest by number. Sorted as text, "10" and "128" would come before "2".
    EXPECT_EQ(texts(folders),
              (std::vector<std::string>{"Samples", "Open", "Osc", "Wave", "Snares", "Toms", "Instrum"}));
    EXPECT_EQ(tags(folders), (std::vector<int64_t>{0xFFFF, 65541, 0, 0xFF00, 2, 10, 128}));

    const RowList synth = soundItemRows(list, 0, 7);
    ASSERT_EQ(synth.size(), 83u);
    EXPECT_EQ(synth[7].text, "Osc 7 \u2713");
    // A divider separates two groups, so there is one group more than there are dividers: 10
    // dividers give 11.
    int groups = 1;
    for (const ListRow& row : synth.rows()) groups += row.dividerBelow;
    EXPECT_EQ(groups, 11);
    EXPECT_TRUE(soundItemRows(list, 99, 0).empty());

    const RowList waves = wavetableRows(std::vector<FolderEntry>{{"mine.WAV", false}, {"notes.txt", false}}, list);
    // The user's own files come first, and the extension counts in either case. The text file is
    // dropped.
    EXPECT_EQ(texts(waves), (std::vector<std::string>{"mine.WAV", "Basic", "Import Wavetable..."}));
    EXPECT_EQ(texts(wavetableRows(std::nullopt, list)), (std::vector<std::string>{"Basic", "Import Wavetable..."}));
}

TEST(PresetListsTest, BanksAndUnnamedPresets) {
    const plist::Value factory(plist::Dictionary{
        {"A", plist::Array{plist::Value(plist::Dictionary{{"NAME", "Deep"}}), plist::Value(plist::Dictionary{})}},
        {"C", plist::Array{}},
    });
    const plist::Value user(plist::Array{plist::Value(plist::Dictionary{})});
    // Bank C has an empty list and banks B and D are absent, so none of them gets a folder.
    EXPECT_EQ(texts(presetFolderRows(factory)), (std::vector<std::string>{"User", "Bank A"}));
    const RowList bankA = presetItemRows(256, factory, user);
    EXPECT_EQ(texts(bankA), (std::vector<std::string>{"Deep", "Preset 1"}));
    // The bank's folder tag sits above the preset index: 256 << 16 = 0x1000000, and the second
    // preset adds 1.
    EXPECT_EQ(bankA[1].tag, 0x1000000 | 1);
    EXPECT_EQ(texts(presetItemRows(0, factory, user)), (std::vector<std::string>{"User Preset 0"}));
    EXPECT_TRUE(presetItemRows(259, factory, user).empty());
}

TEST(PresetListsTest, APresetIsFoundByItsStoredIdentityNeverByATrustedIndex) {
    // The folder tag takes the bits from 48 upwards and the preset's own number lies below them.
    // User presets belong to folder 0, so their upper bits are zero.
    constexpr uint64_t kBankB = uint64_t(257) << 48, kUser = 0;
    const plist::Value factory(plist::Dictionary{
        {"B", plist::Array{plist::Value(plist::Dictionary{{"pid", int64_t(kBankB | 5)}}),
                           plist::Value(plist::Dictionary{{"pid", int64_t(kBankB | 9)}})}},
    });
    const plist::Value user(plist::Array{plist::Value(plist::Dictionary{{"pid", int64_t(kUser | 77)}})});
    struct Case {
        uint64_t id;
        std::optional<PresetPlace> place;
    };
    // Bank B holds 5 and 9, so number 9 is found at index 1. Number 6 matches nothing and gives no
    // place, rather than a neighbouring preset.
    const Case cases[] = {
        {kBankB | 9, PresetPlace{257, 1}},
        {kUser | 77, PresetPlace{0, 0}},
        {0, std::nullopt},                          // no preset
        {kBankB | 6, std::nullopt},                 // deleted since
        {(uint64_t(260) << 48) | 9, std::nullopt},  // a bank that does not exist
        {~uint64_t(0), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(presetPlaceForID(c.id, factory, user), c.place) << std::hex << c.id;
}

class SampleFolderTest : public ::testing::Test {
protected:
    // Declared first because the two paths below are built from it.
    files::ScratchDataRoot root;
    std::filesystem::path samples = std::filesystem::path(root.path()) / "samples-root";
    std::filesystem::path outside = std::filesystem::path(root.path()) / "elsewhere";

    void SetUp() override {
        for (const auto& folder : {samples / "Drums", samples / "WAVE", samples / "Inbox", outside})
            std::filesystem::create_directories(folder);
        // The files hold a single letter, so the listing can go by nothing but their names.
        for (const auto& file : {samples / "kick.wav", samples / "Bass.FLAC", samples / ".hidden.wav",
                                 samples / "notes.txt", samples / "Drums" / "snare.aif", outside / "secret.wav"})
            std::ofstream(file) << "x";
        // The link lies inside the sample root but points to a folder beside it.
        std::filesystem::create_directory_symlink(outside, samples / "Link");
    }
};

TEST_F(SampleFolderTest, ListsOnlyInsideTheRootAndFiltersEntries) {
    const auto top = listSampleFolder(samples, "");
    ASSERT_TRUE(top);
    const RowList rows = userSampleRows(top, true);
    // The folder comes before the files. Left out are the hidden file, the text file, the link and
    // the folders WAVE and Inbox. The import rows belong to the top level; a subfolder has "[..]"
    // instead.
    EXPECT_EQ(texts(rows), (std::vector<std::string>{"Drums", "Bass.FLAC", "kick.wav", "Import Samples...",
                                                     "Import Folder..."}));
    EXPECT_TRUE(rows[0].folderIcon);
    EXPECT_EQ(rows[2].tag, kUserSampleTag);

    const RowList drums = userSampleRows(listSampleFolder(samples, "Drums"), false);
    EXPECT_EQ(texts(drums), (std::vector<std::string>{"[..]", "snare.aif"}));

    // Paths that lead out of the root, also through a link, list nothing.
    for (const char* escape : {"..", "../elsewhere", "Drums/../..", "Link", "/etc"})
        EXPECT_FALSE(listSampleFolder(samples, escape)) << escape;
    EXPECT_FALSE(listSampleFolder(samples, "Missing"));
    EXPECT_EQ(texts(userSampleRows(std::nullopt, true)),
              (std::vector<std::string>{"Import Samples...", "Import Folder..."}));
}

}  // namespace
}  // namespace tonvaro
