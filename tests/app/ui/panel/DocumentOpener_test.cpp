#include "app/ui/panel/DocumentOpener.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/ui/panel/AlertPresenter.h"
#include "app/ui/panel/PanelContent.h"
#include "engine/store/TAVFile.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/MainThreadQueue.h"
#include "platform/zip/Zip.h"
#include "tests/support/TempDataRoot.h"

// Files handed to the app from outside: which dialog each kind gets and
// where the confirmed ones end up.
namespace tonvaro {
namespace {

namespace fs = std::filesystem;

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

struct RecordingPresenter : AlertPresenter {
    std::vector<std::shared_ptr<ui::AlertController>> shown;
    void present(std::shared_ptr<ui::AlertController> alert) override { shown.push_back(std::move(alert)); }
};

class DocumentOpenerTest : public ::testing::Test {
protected:
    // A file of `bytes` bytes whose first bytes are `head`.
    fs::path file(const std::string& name, const std::string& head, std::size_t bytes) {
        const fs::path path = root.path() / "outside" / name;
        fs::create_directories(path.parent_path());
        std::string content = head;
        content.resize(std::max(bytes, head.size()), '\0');
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    // Alerts left open would keep their process-wide slots from later tests.
    ~DocumentOpenerTest() override {
        for (auto& alert : shown())
            if (!alert->isDismissed() && !alert->actions().empty()) alert->pressAction(alert->actions().size() - 1);
    }
    // The alerts shown so far (their presentation is posted to the main thread).
    std::vector<std::shared_ptr<ui::AlertController>>& shown() {
        mainThread.drain();
        return presenter.shown;
    }

    test::TempDataRoot root;
    ui::MainThreadQueue mainThread;
    RecordingPresenter presenter;
    AppAlerts alerts{mainThread, presenter};
    RecordingContent content;
    DocumentOpener opener{alerts, content};
    const std::string wavetableHead = "RIFF....WAVEclm wavetable 2048";
};

TEST_F(DocumentOpenerTest, AudioFilesAreOfferedAsSamplesOrWavetables) {
    ASSERT_TRUE(opener.openFile(file("short.wav", wavetableHead, 1000)));
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0]->title(), "Import sample?") << "below 1024 bytes it is always a sample";
    shown()[0]->pressAction(1);  // Cancel

    ASSERT_TRUE(opener.openFile(file("table.wav", wavetableHead, 4096)));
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
    EXPECT_EQ(shown().size(), 3u);
    EXPECT_FALSE(fs::exists(TAVFile::pathToDocumentFile("", "Inbox")));
}

TEST_F(DocumentOpenerTest, ASampleOfTheSameNameAsksForAnotherName) {
    fs::create_directories(TAVFile::pathToDocumentFile(""));
    std::ofstream(TAVFile::pathToDocumentFile("kick.wav")) << "old";
    ASSERT_TRUE(opener.openFile(file("kick.wav", "RIFF", 2000)));
    shown()[0]->pressAction(0);
    ASSERT_EQ(shown().size(), 2u);
    EXPECT_EQ(shown()[1]->title(), "Sample already exists!");
    shown()[1]->textField()->text = "../kick two";
    shown()[1]->pressAction(0);  // Save
    EXPECT_TRUE(fs::exists(TAVFile::pathToDocumentFile("_kick two.wav"))) << "the typed name made valid";
    EXPECT_EQ(fs::file_size(TAVFile::pathToDocumentFile("kick.wav")), 3u) << "the old sample stays";
}

TEST_F(DocumentOpenerTest, AZipWithoutVisibleSampleFilesImportsNothing) {
    const fs::path folder = root.path() / "zipped";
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
    std::ofstream(folder / "drums" / "snare.WAV") << "RIFF";
    std::ofstream(folder / "pad.aif") << "FORM";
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

TEST_F(DocumentOpenerTest, ArchivesGoByTheKindBeforeTheirExtension) {
    EXPECT_TRUE(opener.openFile(file("my.song.vq48", "PK", 10)));
    EXPECT_TRUE(opener.openFile(file("all.bank.vq48", "PK", 10)));
    EXPECT_EQ(content.songs.size(), 1u);
    EXPECT_EQ(content.banks.size(), 1u);
    EXPECT_FALSE(opener.openFile(file("song.vq48", "PK", 10)));
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0]->title(), "Not supported");
}

}  // namespace
}  // namespace tonvaro
