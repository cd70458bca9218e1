/*
 * Puts files into a folder outside the app's documents, opens them and checks which question the
 * user gets and what lands in the documents. The opener works on real files under a scratch data
 * root, while recorders take the place of the alert window and the panel. Alerts are only queued
 * at first: shown() drains the queue before returning the list, and a test then presses buttons by
 * index. A press may import files and queue another alert, so shown() is called again before that
 * one is read.
 */
#include "app/ui/panel/DocumentOpener.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/ui/panel/AlertPresenter.h"
#include "app/ui/panel/PanelContent.h"
#include "engine/store/TAVFile.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/MainThreadQueue.h"
#include "platform/zip/Zip.h"
#include "platform/files/ScratchDataRoot.h"

// Files handed to the app from outside: which dialog each kind gets and
// where the confirmed ones end up.
namespace tonvaro {
namespace {

namespace fs = std::filesystem;

// Keeps the song and bank paths the opener hands over and counts its notices of changed sample
// files. The other overrides do nothing.
struct RecordingContent : PanelContent {
    std::vector<std::string> songs, banks;
    int sampleRefreshes = 0;
    void build(MainLayer&) override {}
    void setPadMode(int) override {}
    void selectPart(int) override {}
    void openPage(int) override {}
    void changeSkinPresetTo(int) override {}
    void displayCursorsAndPads() override {}
    void updateControlWithParameter(QBParam) override {}
    void patternChanged() override {}
    void importPatternFile(const std::string&) override {}
    void importBankFile(const std::string& path) override { banks.push_back(path); }
    void importSongFile(const std::string& path) override { songs.push_back(path); }
    void sampleFilesChanged() override { ++sampleRefreshes; }
    QBScreen* screen() const override { return nullptr; }
    void transportButton(int) override {}
    void updateTransportButtons() override {}
    void changeTapOrLoop() override {}
    void displayPadMode() override {}
    void refreshMixer() override {}
    void updateMixer() override {}
    void specialMidiControl(int32_t, int32_t, int32_t) override {}
    void stopRecording() override {}
    void lightSelectionMode(int) override {}
    void setTapLight(int) override {}
    void blowSpeaker(float) override {}
    void showPartMeter(const std::array<float, 10>&) override {}
};

// Alerts stay in the order presented and unanswered, so index 0 is the oldest and the test itself
// plays the user.
struct RecordingPresenter : AlertPresenter {
    std::vector<std::shared_ptr<ui::AlertController>> shown;
    void present(std::shared_ptr<ui::AlertController> alert) override { shown.push_back(std::move(alert)); }
};

// A 16-bit mono WAV file of `frames` silent frames; with `wavetable`, a
// "clm " chunk ahead of the format marks it as a 2048-sample wavetable.
std::string wavBytes(uint32_t frames, bool wavetable = false) {
    std::string bytes;
    // Appends the low byte first, as RIFF wants: 44100 is 0xAC44 and becomes 44 AC 00 00.
    const auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) bytes += char(v >> (8 * i)); };
    const auto u16 = [&](uint16_t v) { bytes += char(v); bytes += char(v >> 8); };
    const std::string clm = "<!>2048 00000000 wavetable test ";
    bytes += "RIFF";
    // The RIFF size counts what follows this field: 4 for the form name, 40 for the optional chunk
    // (8 of header, 32 of text), 24 for the format, 8 for the data header and two bytes a frame.
    // For 400 frames with the chunk it is 876, in a file of 884 bytes.
    u32(uint32_t(4 + (wavetable ? 8 + clm.size() : 0) + 24 + 8 + frames * 2));
    bytes += "WAVE";
    if (wavetable) {
        bytes += "clm ";
        u32(uint32_t(clm.size()));
        bytes += clm;
    }
    bytes += "fmt ";
    u32(16);
    // PCM, one channel, 44100 Hz, 88200 bytes a second (44100 * 2), 2 bytes a frame, 16 bits:
    // together the 16 bytes announced above.
    u16(1), u16(1), u32(44100), u32(88200), u16(2), u16(16);
    bytes += "data";
    u32(frames * 2);
    bytes.append(std::size_t(frames) * 2, '\0');
    return bytes;
}

class DocumentOpenerTest : public ::testing::Test {
protected:
    // A file of `bytes` bytes whose first bytes are `head`.
    fs::path file(const std::string& name, const std::string& head, std::size_t bytes) {
        const fs::path path = root.path() / "outside" / name;
        fs::create_directories(path.parent_path());
        std::string content = head;
        // Pads with zeros but never cuts the head: a size of 0 leaves it as it is, while "PK" with
        // 10 gives ten bytes.
        content.resize(std::max(bytes, head.size()), '\0');
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    // Alerts left open would keep their process-wide slots from later tests.
    ~DocumentOpenerTest() override {
        // Draining first means an alert still in the queue is answered too. The last button is
        // pressed because in the import question that is Cancel.
        for (auto& alert : shown())
            if (!alert->isDismissed() && !alert->actions().empty()) alert->pressAction(alert->actions().size() - 1);
    }
    // The alerts shown so far (their presentation is posted to the main thread).
    std::vector<std::shared_ptr<ui::AlertController>>& shown() {
        mainThread.drain();
        return presenter.shown;
    }

    // Members are built in this order and destroyed in reverse, so the data root outlasts the
    // rest, and the queue, presenter and content exist before the objects that are given them.
    files::ScratchDataRoot root;
    ui::MainThreadQueue mainThread;
    RecordingPresenter presenter;
    AppAlerts alerts{mainThread, presenter};
    RecordingContent content;
    std::vector<std::string> checkedArchives;
    std::string archiveProblem;
    // The check notes each path and answers with `archiveProblem`. While that is unset, archives
    // go on to their importer; a text set there becomes the reason shown in the refusal.
    DocumentOpener opener{alerts, content, [this](const std::string& path, ShareArchive::Kind) {
                              checkedArchives.push_back(path);
                              return archiveProblem;
                          }};
};

TEST_F(DocumentOpenerTest, AudioFilesAreOfferedAsSamplesOrWavetables) {
    // This file has 884 bytes, so the size limit wins although it carries the wavetable chunk. The
    // one below has 4180, and there the chunk decides.
    ASSERT_TRUE(opener.openFile(file("short.wav", wavBytes(400, true), 0)));
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0]->title(), "Import sample?") << "below 1024 bytes it is always a sample";
    shown()[0]->pressAction(1);  // Cancel

    ASSERT_TRUE(opener.openFile(file("table.wav", wavBytes(2048, true), 0)));
    ASSERT_EQ(shown().size(), 2u);
    EXPECT_EQ(shown()[1]->title(), "Import wavetable?");
    EXPECT_EQ(shown()[1]->message(), "Import audio sample file\n''table.wav''\ninto the Wave folder?");
    shown()[1]->pressAction(0);  // Yes
    EXPECT_TRUE(fs::exists(TAVFile::pathToDocumentFile("table.wav", "Wave")));
    ASSERT_EQ(shown().size(), 3u);
    EXPECT_EQ(shown()[2]->title(), "File imported!");
    EXPECT_EQ(content.sampleRefreshes, 1);
    EXPECT_FALSE(fs::exists(TAVFile::pathToDocumentFile("", "Inbox")));

    // Already in the documents folder, handed over or opened from the command
    // line or a drop: nothing to offer.
    EXPECT_TRUE(opener.openReceived(TAVFile::pathToDocumentFile("table.wav", "Wave")));
    EXPECT_TRUE(opener.openFile(TAVFile::pathToDocumentFile("table.wav", "Wave")));
    // Still three alerts: true from the opener means the file was dealt with, not that anything
    // was asked or imported.
    EXPECT_EQ(shown().size(), 3u);
    EXPECT_FALSE(fs::exists(TAVFile::pathToDocumentFile("", "Inbox")));
}

TEST_F(DocumentOpenerTest, ASampleOfTheSameNameAsksForAnotherName) {
    fs::create_directories(TAVFile::pathToDocumentFile(""));
    std::ofstream(TAVFile::pathToDocumentFile("kick.wav")) << "old";
    ASSERT_TRUE(opener.openFile(file("kick.wav", wavBytes(1000), 0)));
    // The name clash comes up only after the import is confirmed, as a second alert with a text
    // field.
    shown()[0]->pressAction(0);
    ASSERT_EQ(shown().size(), 2u);
    EXPECT_EQ(shown()[1]->title(), "Sample already exists!");
    // Taken literally this name would leave the documents folder. The part that climbs out ends up
    // as `_` and the extension is added, giving `_kick two.wav`.
    shown()[1]->textField()->text = "../kick two";
    shown()[1]->pressAction(0);  // Save
    EXPECT_TRUE(fs::exists(TAVFile::pathToDocumentFile("_kick two.wav"))) << "the typed name made valid";
    // Three bytes are the "old" written above; the new sample has 2044.
    EXPECT_EQ(fs::file_size(TAVFile::pathToDocumentFile("kick.wav")), 3u) << "the old sample stays";
}

TEST_F(DocumentOpenerTest, AZipWithoutVisibleSampleFilesImportsNothing) {
    const fs::path folder = root.path() / "zipped";
    // A folder named like a sample, a hidden file and a text file: none of the three counts as a
    // sample.
    fs::create_directories(folder / "loops.wav");
    std::ofstream(folder / ".hidden.wav") << "RIFF";
    std::ofstream(folder / "loops.wav" / "readme.txt") << "x";
    const fs::path archive = root.path() / "outside" / "pack.zip";
    fs::create_directories(archive.parent_path());
    ASSERT_TRUE(zip::zipFolder(folder, archive));
    ASSERT_TRUE(opener.openFile(archive));
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0]->title(), "Nothing to import!");
}

TEST_F(DocumentOpenerTest, AZipOfSamplesGoesIntoTheFolderTheUserNames) {
    const fs::path folder = root.path() / "zipped";
    fs::create_directories(folder / "drums");
    std::ofstream(folder / "drums" / "snare.WAV") << wavBytes(100);
    std::ofstream(folder / "pad.aif") << wavBytes(100);  // libsndfile goes by the content
    // It has a sample's extension but no audio inside, so the final message counts 2 files, not 3.
    std::ofstream(folder / "x.wav") << "just some text";
    const fs::path archive = root.path() / "outside" / "My Pack.zip";
    fs::create_directories(archive.parent_path());
    ASSERT_TRUE(zip::zipFolder(folder, archive));
    ASSERT_TRUE(opener.openFile(archive));
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0]->title(), "Import zip");
    EXPECT_EQ(shown()[0]->textField()->text, "My Pack");
    shown()[0]->pressAction(0);  // Import
    EXPECT_TRUE(fs::exists(TAVFile::pathToDocumentFile("snare.WAV", "My Pack/drums")));
    EXPECT_TRUE(fs::exists(TAVFile::pathToDocumentFile("pad.aif", "My Pack")));
    ASSERT_EQ(shown().size(), 2u);
    EXPECT_EQ(shown()[1]->message(), "2 file(s) successully imported into folder ''My Pack''.");
}

// A file that does not decode is refused with the reader's reason before
// anything is offered: nothing reaches the documents, the Inbox copy goes.
TEST_F(DocumentOpenerTest, AudioFilesThatDoNotDecodeAreRefusedWithTheReason) {
    for (const char* name : {"x.wav", "x.aiff"}) {
        SCOPED_TRACE(name);
        const std::size_t before = shown().size();
        // Returns true even though the file is refused; false is kept for kinds the app does not
        // take, as in the last test.
        ASSERT_TRUE(opener.openFile(file(name, "seventeen bytes!\n", 0)));
        ASSERT_EQ(shown().size(), before + 1);
        EXPECT_EQ(shown().back()->title(), "Cannot Import!");
        // The text is compared only up to the bracket, since the reader's own reason follows it.
        EXPECT_NE(shown().back()->message().find(std::string("The file ") + name + " cannot be read.\n("),
                  std::string::npos)
            << shown().back()->message();
        EXPECT_FALSE(fs::exists(TAVFile::pathToDocumentFile(name)));
        EXPECT_FALSE(fs::exists(TAVFile::pathToDocumentFile("", "Inbox")));
    }
    EXPECT_EQ(content.sampleRefreshes, 0);
}

// An archive that does not decode never reaches an importer or a question.
TEST_F(DocumentOpenerTest, ArchivesThatDoNotDecodeAreRefusedBeforeTheUserIsAsked) {
    archiveProblem = "info.plist: more than 1048576 values";
    ASSERT_TRUE(opener.openFile(file("broken.song.vq48", "PK", 10)));
    ASSERT_TRUE(opener.openFile(file("broken.bank.vq48", "PK", 10)));
    EXPECT_EQ(checkedArchives.size(), 2u);
    EXPECT_TRUE(content.songs.empty());
    EXPECT_TRUE(content.banks.empty());
    ASSERT_EQ(shown().size(), 2u);
    EXPECT_EQ(shown()[0]->title(), "Import Failed");
    EXPECT_EQ(shown()[0]->message(), "Unknown error occured during import.\n(" + archiveProblem + ")");
    EXPECT_FALSE(fs::exists(TAVFile::pathToDocumentFile("", "Inbox")));
}

TEST_F(DocumentOpenerTest, ArchivesGoByTheKindBeforeTheirExtension) {
    EXPECT_TRUE(opener.openFile(file("my.song.vq48", "PK", 10)));
    EXPECT_TRUE(opener.openFile(file("all.bank.vq48", "PK", 10)));
    EXPECT_EQ(content.songs.size(), 1u);
    EXPECT_EQ(content.banks.size(), 1u);
    // Here `song` is the file's name and no kind stands before the extension, so the call returns
    // false and an alert says so.
    EXPECT_FALSE(opener.openFile(file("song.vq48", "PK", 10)));
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0]->title(), "Not supported");
}

}  // namespace
}  // namespace tonvaro
