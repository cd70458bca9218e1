/*
 * Opens the in-window document picker for an import row, picks files from a folder outside the
 * documents, and checks what arrives. The row's tag is the pending operation: it is set while the
 * picker is open and returns to 0 when files are chosen or the picker is closed. Results are seen
 * in the documents folder, in the alerts and in what the hooks record. Imports within one test
 * build on each other, since the documents are not emptied between them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/export/WavFile.h"
#include "app/ui/dialogs/DialogLayer.h"
#include "app/ui/dialogs/SampleImportDialogs.h"
#include "app/ui/panel/InPanelAlertPresenter.h"
#include "platform/audiofile/AudioFileWriter.h"
#include "panel/ItemLists.h"
#include "platform/files/DataFolders.h"
#include "platform/sg/Node.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/views/PanelAlertView.h"
#include "tests/app/engine/AppAudioFixture.h"

// The wave browser's import rows: the in-window picker opened for each, and
// what the picked files become.
namespace tonvaro {
namespace {

namespace fs = std::filesystem;

class SampleImportDialogsTest : public test::AppAudioTest {
protected:
    // The members' own initialisers have run by now, so the presenter, the layer and the source
    // path can be used here.
    SampleImportDialogsTest() {
        presenter.attach(*panel);
        layer.attach(*panel);
        fs::create_directories(source / "Drums");
        // 128 zero samples, which make 64 frames of two channels.
        const std::vector<float> silence(2 * 64, 0.0f);
        wavfile::write(source / "kick.wav", silence, 64, 0, 48000);
        wavfile::write(source / "Drums" / "snare.wav", silence, 64, 0, 48000);
        // A file that is not audio: the folder import below brings in snare.wav and leaves this
        // one behind.
        std::ofstream(source / "Drums" / "notes.txt") << "text";
        auto flac = audiofile::AudioFileWriter::create(
            source / "loop.flac", {audiofile::AudioContainer::Flac, audiofile::SampleEncoding::Pcm16, 2, 48000});
        // The chain stops at the first failure, so a writer that could not be created is not
        // written to, and commit follows only a successful write.
        EXPECT_TRUE(flac && flac->write(std::span<const float>(silence)) && flac->commit());
    }

    // Opens the picker for `tag` and picks `names` in the source folder.
    void pick(int tag, const std::vector<std::string>& names) {
        // The picker must be closed beforehand, because a request made while one is open is
        // ignored.
        dialogs.showDocumentPicker(tag);
        ASSERT_NE(layer.picker(), nullptr);
        ASSERT_EQ(dialogs.documentPickerOperation(), tag);
        layer.picker()->openFolder(source);
        // Names are tapped in the order given, and a folder is picked by its name in the same way
        // as a file.
        for (const std::string& name : names) layer.picker()->tapEntry(name);
        layer.picker()->choose();
        EXPECT_EQ(layer.picker(), nullptr);
        EXPECT_EQ(dialogs.documentPickerOperation(), 0);
    }
    static std::vector<std::string> documents() {
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(files::documentsFolder()))
            if (entry.is_regular_file())
                found.push_back(entry.path().lexically_relative(files::documentsFolder()).string());
        // Directory iteration has no fixed order, so the list is sorted to compare it. Sorting
        // goes by character code: "Drums" comes before the lower-case names, and "kick-1.wav"
        // before "kick.wav" because the hyphen precedes the dot.
        std::sort(found.begin(), found.end());
        return found;
    }

    const sg::Size view{1024, 768};
    std::shared_ptr<sg::Node> panel = std::make_shared<sg::Node>();
    InPanelAlertPresenter presenter{view};
    DialogLayer layer{view};
    std::vector<std::string> messages;
    std::vector<int> selectedParts;
    int reloads = 0;
    // The first two hooks stay empty, since these tests look at neither; the others record their
    // calls in the members above, which are therefore declared first.
    SampleImportDialogs dialogs{engine(),
                                presenter,
                                layer,
                                {.releaseTouches = {},
                                 .significantEvent = {},
                                 .selectPart = [this](int part) { selectedParts.push_back(part); },
                                 .reloadSampleList = [this] { ++reloads; },
                                 .showMessage = [this](const std::string& text) { messages.push_back(text); }}};
    const fs::path source = files::documentsFolder().parent_path() / "elsewhere";
};

TEST_F(SampleImportDialogsTest, EachImportRowBringsInWhatItsPickerTakes) {
    struct Case {
        int tag;
        std::vector<std::string> picked;
        std::string message;
        std::vector<std::string> documents;
    };
    // The order matters, as each row lists the documents left by the rows before it. Importing
    // kick.wav again keeps the first copy and adds "kick-1.wav"; the wavetable row refuses
    // kick.wav and leaves the list as it was.
    const std::vector<Case> cases{
        {kImportSamplesTag, {"kick.wav", "loop.flac"}, "Sample(s) imported", {"kick.wav", "loop.flac"}},
        {kImportSamplesTag, {"kick.wav"}, "Sample(s) imported", {"kick-1.wav", "kick.wav", "loop.flac"}},
        {kImportFolderTag, {"Drums"}, "Folder imported", {"Drums/snare.wav", "kick-1.wav", "kick.wav", "loop.flac"}},
        {kImportWavetableTag,
         {"kick.wav"},
         "0 files imported",
         {"Drums/snare.wav", "kick-1.wav", "kick.wav", "loop.flac"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Leaves just this row's message, so a missing or doubled one is noticed.
        messages.clear();
        pick(c.tag, c.picked);
        EXPECT_EQ(messages, std::vector<std::string>{c.message});
        EXPECT_EQ(documents(), c.documents);
    }
    // One reload for each row, the wavetable row with its 0 files included.
    EXPECT_EQ(reloads, 4);
    ASSERT_NE(presenter.topAlert(), nullptr);
    EXPECT_EQ(presenter.topAlert()->alert()->title(), "Wrong WT format!");
}

TEST_F(SampleImportDialogsTest, OpenSampleLoadsThePickedFileIntoTheCurrentPart) {
    // Part numbers start at 0, and the hook receives the same number.
    engine().curPart = 3;
    pick(kOpenSampleTag, {"kick.wav"});
    EXPECT_EQ(messages, std::vector<std::string>{"Sample loaded"});
    EXPECT_EQ(selectedParts, std::vector<int>{3});
}

TEST_F(SampleImportDialogsTest, OnePickerAtATimeAndClosingItForgetsTheOperation) {
    dialogs.showDocumentPicker(kImportFolderTag);
    dialogs.showDocumentPicker(kImportSamplesTag);
    EXPECT_EQ(dialogs.documentPickerOperation(), kImportFolderTag);
    // This tag changes nothing either while the folder picker is open.
    dialogs.showDocumentPicker(kSubFolderTag);
    EXPECT_EQ(dialogs.documentPickerOperation(), kImportFolderTag);
    layer.picker()->cancel();
    EXPECT_EQ(layer.picker(), nullptr);
    EXPECT_EQ(dialogs.documentPickerOperation(), 0);
    // Closing the picker is silent, where a finished import reports a message.
    EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace tonvaro
