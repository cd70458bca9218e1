#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "app/SongFolder.h"
#include "tests/app/engine/AppEngineFixture.h"

namespace tonvaro {
namespace {

namespace fs = std::filesystem;
using plist::Array;
using plist::Dictionary;
using plist::Value;

class SongCatalogueTest : public test::AppEngineTest {
protected:
    static Dictionary song(const std::string& file, const std::string& name, Array list = {}) {
        return {{"FILE", file}, {"NAME", name}, {"GTMP", 0}, {"LIST", std::move(list)}};
    }
    static Dictionary position(int64_t pattern) { return {{"#", pattern}, {"S", 1}, {"E", 2}, {"M", 0}}; }

    Value catalogue() const { return plist::readFile(songsFolder() / "cat.plist").value_or(Value{}); }
    static Array names(const std::vector<std::string>& files) { return Array(files.begin(), files.end()); }
    static std::vector<std::string> loadedFiles() {
        std::vector<std::string> files;
        for (const Value& s : Songs().all()) files.push_back(*s.find("FILE")->string());
        return files;
    }
    // Every file below the data root, with its bytes.
    std::map<std::string, std::string> everyFile() const {
        std::map<std::string, std::string> files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root.path()))
            if (entry.is_regular_file()) files[entry.path().string()] = bytesOf(entry.path());
        return files;
    }
};

TEST_F(SongCatalogueTest, SongsAreSavedOneFileEachAndLoadBackInCatalogueOrder) {
    Dictionary edited = song("b.plist", "Verse", Array{position(17), position(4097), position(-3)});
    edited["CHG"] = true;
    Songs().assign(Array{edited, song("a.plist", "Chorus"), song("c.plist", "Outro")});
    for (const char* file : {"c.plist", "b.plist", "a.plist"}) EXPECT_TRUE(app->saveSong(file)) << file;

    EXPECT_EQ(catalogue(), Value(names({"b.plist", "a.plist", "c.plist"})));
    EXPECT_EQ(Songs().song(0)->count("CHG"), 0u) << "saved: no unsaved mark";
    auto stored = plist::readFile(songsFolder() / "b.plist");
    ASSERT_TRUE(stored && stored->dictionary());
    EXPECT_EQ(stored->find("CHG"), nullptr);
    EXPECT_EQ(*stored->find("NAME"), Value("Verse"));

    Songs().assign({});
    app->loadSongs();
    EXPECT_EQ(loadedFiles(), (std::vector<std::string>{"b.plist", "a.plist", "c.plist"}));
    const Dictionary verse = *Songs().song(0);
    EXPECT_EQ(verse.at("NAME"), Value("Verse"));
    std::vector<Value> codes;
    for (const Value& p : *verse.at("LIST").array()) codes.push_back(*p.find("#"));
    EXPECT_EQ(codes, (std::vector<Value>{Value(17), Value(0), Value(0)})) << "songs play user patterns only";
}

TEST_F(SongCatalogueTest, FirstStartCreatesOneEmptySongAndItsCatalogue) {
    ASSERT_FALSE(fs::exists(songsFolder()));
    app->loadSongs();
    ASSERT_EQ(Songs().size(), 1u);
    Dictionary first = *Songs().song(0);
    const std::string file = *first.at("FILE").string();
    EXPECT_TRUE(std::regex_match(file, std::regex("[0-9]{10}\\.plist"))) << file;
    EXPECT_EQ(first, song(file, "New Song"));
    EXPECT_EQ(plist::readFile(songsFolder() / file), Value(first));
    EXPECT_EQ(catalogue(), Value(names({file})));
}

TEST_F(SongCatalogueTest, DamagedOrHostileCatalogueEntriesLoadNothingFromElsewhereAndLoseNothing) {
    fs::create_directories(songsFolder() / "sub");
    Dictionary claimsOtherName = song("../../outside.plist", "Kept");
    ASSERT_TRUE(plist::writeFileAtomic(songsFolder() / "a.plist", claimsOtherName));
    const std::string full = plist::toXml(Value(song("t.plist", "Truncated")));
    writeBytes(songsFolder() / "t.plist", full.substr(0, full.size() / 2));
    ASSERT_TRUE(plist::writeFileAtomic(productFolder() / "outside.plist", song("outside.plist", "Outside")));
    ASSERT_TRUE(plist::writeFileAtomic(songsFolder() / "sub" / "x.plist", song("x.plist", "Below")));
    ASSERT_TRUE(plist::writeFileAtomic(
        songsFolder() / "cat.plist",
        Array{"a.plist", "missing.plist", "../outside.plist", (productFolder() / "outside.plist").string(),
              "cat.plist", "t.plist", "sub/x.plist", "..", "a.plist", 42}));
    const auto before = everyFile();

    app->loadSongs();
    ASSERT_EQ(loadedFiles(), std::vector<std::string>{"a.plist"}) << "a file name never comes from inside the file";
    EXPECT_EQ(Songs().song(0)->at("NAME"), Value("Kept"));
    EXPECT_EQ(everyFile(), before) << "loading writes nothing";

    ASSERT_TRUE(app->saveSong("a.plist"));
    EXPECT_EQ(catalogue(), Value(names({"a.plist", "t.plist"}))) << "the damaged song stays catalogued";
    auto after = everyFile();
    for (const auto& [path, bytes] : before) {
        if (path.ends_with("cat.plist") || path.ends_with("/a.plist")) continue;
        EXPECT_EQ(after[path], bytes) << path;
    }
    EXPECT_EQ(after.size(), before.size()) << "nothing new anywhere";
}

TEST_F(SongCatalogueTest, ALostOrUnreadableCatalogueIsRebuiltFromTheSongFiles) {
    fs::create_directories(songsFolder());
    for (const char* file : {"y.plist", "x.plist"})
        ASSERT_TRUE(plist::writeFileAtomic(songsFolder() / file, song(file, file)));
    for (const std::string& catalogueBytes : {std::string(), std::string("<?xml version=\"1.0\"?><plist><arr")}) {
        SCOPED_TRACE(catalogueBytes.empty() ? "missing" : "truncated");
        fs::remove(songsFolder() / "cat.plist");
        if (!catalogueBytes.empty()) writeBytes(songsFolder() / "cat.plist", catalogueBytes);
        app->loadSongs();
        EXPECT_EQ(loadedFiles(), (std::vector<std::string>{"x.plist", "y.plist"}));
        EXPECT_EQ(catalogue(), Value(names({"x.plist", "y.plist"})));
    }
}

TEST_F(SongCatalogueTest, NamesThatWouldLeaveTheSongFolderOrNameNoSongAreNeverWritten) {
    Songs().assign(Array{song("../out.plist", "Up"), song("cat.plist", "Catalogue"), song("a/b.plist", "Down"),
                         song("", "Empty"), song(".hidden", "Hidden")});
    for (const char* file : {"../out.plist", "cat.plist", "a/b.plist", "", ".hidden", "nobody.plist"}) {
        SCOPED_TRACE(file);
        EXPECT_FALSE(app->saveSong(file));
    }
    EXPECT_FALSE(fs::exists(songsFolder() / "cat.plist")) << "not even the catalogue";
    EXPECT_FALSE(fs::exists(productFolder() / "out.plist"));

    // A catalogue written for such a list names none of them.
    EXPECT_TRUE(app->writeSongCatalog());
    EXPECT_EQ(catalogue(), Value(Array{}));
}

TEST_F(SongCatalogueTest, RevertBringsBackTheSavedStateOfMarkedSongs) {
    Songs().assign(Array{song("a.plist", "A"), song("b.plist", "B"), song("c.plist", "C"), song("d.plist", "D")});
    for (const char* file : {"a.plist", "b.plist", "c.plist", "d.plist"}) ASSERT_TRUE(app->saveSong(file));
    const plist::Array saved = Songs().all();
    writeBytes(songsFolder() / "d.plist", "<plist");  // damaged since
    for (int i : {0, 1, 2, 3}) {
        Songs().setSongValue(i, "NAME", "edited");
        if (i != 2) Songs().setSongValue(i, "CHG", true);
    }

    app->revertSongs();
    EXPECT_EQ(Songs().all()[0], saved[0]);
    EXPECT_EQ(Songs().all()[1], saved[1]);
    EXPECT_EQ(Songs().song(2)->at("NAME"), Value("edited")) << "unmarked: stays";
    EXPECT_EQ(Songs().song(3)->at("NAME"), Value("edited")) << "unreadable file: the edits stay";
    EXPECT_EQ(Songs().song(3)->at("CHG"), Value(true));
}

TEST_F(SongCatalogueTest, AFailedSaveKeepsTheFilesAndTheUnsavedMark) {
    Songs().assign(Array{song("a.plist", "Saved")});
    ASSERT_TRUE(app->saveSong("a.plist"));
    Songs().setSongValue(0, "NAME", "Changed");
    Songs().setSongValue(0, "CHG", true);
    const std::string songBytes = bytesOf(songsFolder() / "a.plist");
    const std::string catalogueBytes = bytesOf(songsFolder() / "cat.plist");

    auto result = withReadOnlyProductFolder([&] {
        return !app->saveSong("a.plist") && Songs().song(0)->count("CHG") == 1 && !app->writeSongCatalog();
    });
    if (!result) GTEST_SKIP() << "cannot drop root's privileges here";
    EXPECT_TRUE(*result) << "failure reported and the song still marked changed";
    EXPECT_EQ(bytesOf(songsFolder() / "a.plist"), songBytes);
    EXPECT_EQ(bytesOf(songsFolder() / "cat.plist"), catalogueBytes);
}

}  // namespace
}  // namespace tonvaro
