#include "panel/PluginSampleFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "platform/files/ScratchDataRoot.h"

namespace fs = std::filesystem;

namespace tonvaro {
namespace {

class PluginSampleFolderTest : public ::testing::Test {
protected:
    files::ScratchDataRoot data;
    fs::path base = fs::temp_directory_path() / ("tonvaro-pluginsamplefolder-" + std::to_string(::getpid()));
    fs::path root = base / "AU";
    fs::path outside = base / "picked";

    void SetUp() override {
        fs::remove_all(base);
        fs::create_directories(root);
        fs::create_directories(outside);
    }
    void TearDown() override { fs::remove_all(base); }

    static void write(const fs::path& file, const std::string& bytes) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    static std::string wavetableHead(std::size_t size) {
        std::string bytes = "RIFF\x10\x01\x02\x03WAVEfmt clm <!>2048 01000000 wavetable (test)";
        bytes.resize(size, '\0');
        return bytes;
    }
};

TEST_F(PluginSampleFolderTest, ImportingTheSameNameNumbersTheCopies) {
    write(outside / "Kick.WAV", "one");
    const std::vector<fs::path> files{outside / "Kick.WAV"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(importSampleFiles(root, files), 1);
    for (const char* name : {"Kick.WAV", "Kick 1.WAV", "Kick 2.WAV"}) EXPECT_TRUE(fs::exists(root / name)) << name;
}

TEST_F(PluginSampleFolderTest, OnlyAudioFilesAreCopied) {
    write(outside / "a.wav", "a");
    write(outside / "b.flac", "b");
    write(outside / "c.mp3", "c");
    const std::vector<fs::path> picked{outside / "a.wav", outside / "b.flac", outside / "c.mp3"};
    EXPECT_EQ(importSampleFiles(root, picked), 2);
    EXPECT_FALSE(fs::exists(root / "c.mp3"));
    const std::vector<fs::path> onlyMp3{outside / "c.mp3"};
    EXPECT_EQ(importSampleFiles(root, onlyMp3), 0);
}

TEST_F(PluginSampleFolderTest, AnImportedFolderKeepsItsAudioAndSubFoldersAndNoLinks) {
    write(outside / "Kit" / "snare.aif", "s");
    write(outside / "Kit" / "notes.txt", "t");
    write(outside / "Kit" / "Deep" / "hat.FLAC", "h");
    write(outside / "Kit" / "Deep" / "loop.mp3", "m");
    write(base / "secret.wav", "x");
    fs::create_symlink(base / "secret.wav", outside / "Kit" / "link.wav");
    fs::create_directories(root / "Kit");
    const auto name = importSampleFolder(root, outside / "Kit");
    ASSERT_EQ(name, "Kit 1");
    EXPECT_TRUE(fs::exists(root / "Kit 1" / "snare.aif"));
    EXPECT_TRUE(fs::exists(root / "Kit 1" / "Deep" / "hat.FLAC"));
    EXPECT_FALSE(fs::exists(root / "Kit 1" / "notes.txt"));
    EXPECT_FALSE(fs::exists(root / "Kit 1" / "Deep" / "loop.mp3"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(root / "Kit 1" / "link.wav")));
}

TEST_F(PluginSampleFolderTest, WavetablesNeedTheMarksAndOneKilobyte) {
    const std::string head = wavetableHead(1024);
    EXPECT_TRUE(looksLikeWavetable(std::vector<uint8_t>(head.begin(), head.end())));
    const std::string shortOne = wavetableHead(1023);
    EXPECT_FALSE(looksLikeWavetable(std::vector<uint8_t>(shortOne.begin(), shortOne.end())));
    write(outside / "good.wav", wavetableHead(2000));
    write(outside / "short.wav", wavetableHead(1023));
    write(outside / "plain.wav", std::string(2000, 'x'));
    write(outside / "good.flac", wavetableHead(2000));
    const std::vector<fs::path> picked{outside / "good.wav", outside / "short.wav", outside / "plain.wav",
                                       outside / "good.flac"};
    EXPECT_EQ(importWavetableFiles(root, picked), 1);
    EXPECT_TRUE(fs::exists(root / "Wave" / "good.wav"));
    EXPECT_EQ(importWavetableFiles(root, picked), 1);  // replaces, no numbering
    EXPECT_FALSE(fs::exists(root / "Wave" / "good 1.wav"));
}

TEST_F(PluginSampleFolderTest, DeletingStaysInsideTheRootAndNeverFollowsLinks) {
    write(root / "Drums" / "kick.wav", "k");
    write(base / "keep" / "precious.wav", "p");
    fs::create_directory_symlink(base / "keep", root / "Linked");
    for (const char* escape : {"../keep", "/etc", "Drums/../../keep", "Linked/precious.wav", ""})
        EXPECT_FALSE(deleteSampleEntry(root, escape)) << escape;
    EXPECT_TRUE(deleteSampleEntry(root, "Linked"));  // the link goes, its target stays
    EXPECT_TRUE(fs::exists(base / "keep" / "precious.wav"));
    EXPECT_TRUE(deleteSampleEntry(root, "Drums"));
    EXPECT_FALSE(fs::exists(root / "Drums"));
    EXPECT_FALSE(deleteSampleEntry(root, "Drums"));
}

}  // namespace
}  // namespace tonvaro
