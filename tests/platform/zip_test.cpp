#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/zip/EntryName.h"
#include "platform/zip/Zip.h"
#include "platform/files/ScratchDataRoot.h"

namespace tonvaro::zip {
namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// One entry of a hand-made archive: any name, and optionally a declared size
// that differs from the data or a link's mode bits.
struct RawEntry {
    std::string name;
    std::string data;
    std::optional<uint64_t> declaredSize = std::nullopt;
    bool isLink = false;
};

void writeArchive(const fs::path& path, const std::vector<RawEntry>& entries) {
    zipFile archive = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(archive, nullptr);
    for (const RawEntry& entry : entries) {
        zip_fileinfo info{};
        if (entry.isLink) info.external_fa = uLong(S_IFLNK | 0777) << 16;
        const bool raw = entry.declaredSize.has_value();
        ASSERT_EQ(zipOpenNewFileInZip4_64(archive, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                          raw ? 0 : Z_DEFLATED, Z_DEFAULT_COMPRESSION, raw ? 1 : 0, -MAX_WBITS,
                                          DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 3 << 8, 0, 1),
                  ZIP_OK);
        zipWriteInFileInZip(archive, entry.data.data(), unsigned(entry.data.size()));
        if (raw)
            zipCloseFileInZipRaw64(archive, *entry.declaredSize, crc32(0, (const Bytef*)entry.data.data(), uInt(entry.data.size())));
        else
            zipCloseFileInZip(archive);
    }
    ASSERT_EQ(zipClose(archive, nullptr), ZIP_OK);
}

class ZipTest : public ::testing::Test {
protected:
    fs::path at(const std::string& name) const { return root.path() / name; }
    files::ScratchDataRoot root;
};

TEST_F(ZipTest, FolderRoundTripKeepsFilesSubfoldersAndBytes) {
    std::string binary(70000, '\0');
    for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = char(i * 31 % 251);
    writeBytes(at("in/info.plist"), "<plist/>");
    writeBytes(at("in/samples/a.plist"), binary);
    fs::create_directories(at("in/empty"));
    fs::create_symlink("/etc/passwd", at("in/link"));

    ASSERT_TRUE(zipFolder(at("in"), at("out.zip")));
    ASSERT_FALSE(fs::exists(at("out.zip.partial")));
    std::string error;
    ASSERT_TRUE(unzipInto(at("out.zip"), at("x"), {}, &error)) << error;
    EXPECT_EQ(bytesOf(at("x/info.plist")), "<plist/>");
    EXPECT_EQ(bytesOf(at("x/samples/a.plist")), binary);
    EXPECT_TRUE(fs::is_directory(at("x/empty")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(at("x/link"))));
}

TEST_F(ZipTest, ZipFolderFailsWithoutLeavingAFile) {
    EXPECT_FALSE(zipFolder(at("missing"), at("out.zip")));
    fs::create_directories(at("in"));
    EXPECT_FALSE(zipFolder(at("in"), at("no/such/folder/out.zip")));
    EXPECT_TRUE(fs::is_empty(root.path() / "in"));
    EXPECT_FALSE(fs::exists(at("out.zip")));
}

TEST(ZipEntryName, RefusesNamesThatCouldLeaveTheFolder) {
    for (const char* name : {"", "/", "/abs", "../x", "a/../../b", "a/..", "..", "./a", "a//b", "a\\..\\b",
                             "a/./b"})
        EXPECT_FALSE(safeEntryPath(name)) << name;
    EXPECT_FALSE(safeEntryPath(std::string_view("a\0b", 3)));
    EXPECT_EQ(safeEntryPath("samples/a.plist"), fs::path("samples/a.plist"));
    EXPECT_EQ(safeEntryPath("songs/"), fs::path("songs"));
    EXPECT_EQ(safeEntryPath("..a/b..c"), fs::path("..a/b..c"));
}

TEST_F(ZipTest, HostileArchivesAreRefusedBeforeAnythingIsWritten) {
    struct Case {
        const char* what;
        std::vector<RawEntry> entries;
        UnzipLimits limits;
    };
    const std::vector<Case> cases = {
        {"parent", {{"ok", "1"}, {"../x", "evil"}}, {}},
        {"absolute", {{"ok", "1"}, {"/tmp/abs", "evil"}}, {}},
        {"climbing", {{"ok", "1"}, {"a/../../b", "evil"}}, {}},
        {"link", {{"ok", "1"}, {"l", "/etc/passwd", std::nullopt, true}}, {}},
        {"huge declared size", {{"ok", "1"}, {"big", "tiny", uint64_t(1) << 40}}, {}},
        {"too many entries", {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}, {.maxEntries = 3}},
        {"too large in total", {{"a", "12345"}, {"b", "67890"}}, {.maxTotalBytes = 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeArchive(at("hostile.zip"), c.entries);
        std::string error;
        EXPECT_FALSE(unzipInto(at("hostile.zip"), at("a/b/c"), c.limits, &error));
        EXPECT_FALSE(error.empty());
        std::vector<fs::path> left;
        for (const auto& entry : fs::recursive_directory_iterator(root.path())) left.push_back(entry.path());
        EXPECT_EQ(left, std::vector<fs::path>{at("hostile.zip")});
    }
}

TEST_F(ZipTest, DataThatBreaksItsEntryIsUndone) {
    struct Case {
        const char* what;
        std::vector<RawEntry> entries;
    };
    const std::vector<Case> cases = {
        {"more data than declared", {{"ok", "1", {}}, {"liar", std::string(1000, 'z'), 4}}},
        {"less data than declared", {{"ok", "1", {}}, {"short", "abc", 3000}}},
        {"same name twice", {{"dir/a", "1", {}}, {"dir/a", "2", {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directories(at("x"));
        writeBytes(at("x/mine"), "user data");
        writeArchive(at("bad.zip"), c.entries);
        EXPECT_FALSE(unzipInto(at("bad.zip"), at("x")));
        EXPECT_EQ(bytesOf(at("x/mine")), "user data");
        std::vector<fs::path> left;
        for (const auto& entry : fs::directory_iterator(at("x"))) left.push_back(entry.path().filename());
        EXPECT_EQ(left, std::vector<fs::path>{"mine"});
    }
}

TEST_F(ZipTest, ExtractionNeverFollowsALinkInTheFolder) {
    fs::create_directories(at("outside"));
    fs::create_directories(at("x"));
    fs::create_symlink(at("outside"), at("x/d"));
    writeArchive(at("a.zip"), {{"d/x", "evil"}});
    EXPECT_FALSE(unzipInto(at("a.zip"), at("x")));
    EXPECT_TRUE(fs::is_empty(at("outside")));

    writeBytes(at("target"), "keep");
    fs::create_symlink(at("target"), at("x/f"));
    writeArchive(at("b.zip"), {{"f", "evil"}});
    EXPECT_FALSE(unzipInto(at("b.zip"), at("x")));
    EXPECT_EQ(bytesOf(at("target")), "keep");
}

TEST_F(ZipTest, TruncatedOrForeignFilesGiveAnError) {
    writeBytes(at("in/a"), std::string(5000, 'a'));
    writeBytes(at("in/b"), "b");
    ASSERT_TRUE(zipFolder(at("in"), at("whole.zip")));
    const std::string whole = bytesOf(at("whole.zip"));
    for (std::size_t length : {std::size_t(0), std::size_t(10), whole.size() / 2, whole.size() - 5}) {
        SCOPED_TRACE(length);
        writeBytes(at("cut.zip"), whole.substr(0, length));
        std::string error;
        EXPECT_FALSE(unzipInto(at("cut.zip"), at("x"), {}, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(fs::exists(at("x")));
    }
    writeBytes(at("text.zip"), "<?xml version=\"1.0\"?><plist/>");
    EXPECT_FALSE(unzipInto(at("text.zip"), at("x")));
    EXPECT_FALSE(unzipInto(at("missing.zip"), at("x")));
}

}  // namespace
}  // namespace tonvaro::zip
