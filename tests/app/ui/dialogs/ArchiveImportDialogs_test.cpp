/*
 * Drives the archive import dialogs with an app engine and alerts shown in a bare panel node. A
 * test usually puts an archive into the documents' Inbox, hands its path to the dialogs, presses a
 * button of the top alert by index, then compares the alert's title, the open pattern number, the
 * stored slot and the Inbox. The preset slots and the Inbox are shared by these steps, so what a
 * slot held has to be read before an import changes it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/ui/dialogs/ArchiveImportDialogs.h"
#include "app/ui/panel/InPanelAlertPresenter.h"
#include "engine/store/TAVFile.h"
#include "engine/store/TAVPresetManager.h"
#include "platform/sg/Node.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/views/PanelAlertView.h"
#include "tests/app/engine/AppEngineFixture.h"

// The dialogs around a received share archive: what they offer, what they
// refuse, and what the import leaves.
namespace tonvaro {
namespace {

namespace fs = std::filesystem;

class ArchiveImportDialogsTest : public test::AppEngineTest {
protected:
    void SetUp() override {
        AppEngineTest::SetUp();
        presenter.attach(*panel);
        // The panel opens patterns; here they switch in as the render thread would.
        ArchiveImportDialogs::Hooks hooks;
        hooks.openPattern = [this](int32_t code) { loadAndSwitch(*app, code); };
        // Built from *app once the base set-up has run, which a plainly initialised member could
        // not wait for; the optional stays empty until then.
        dialogs.emplace(*app, presenter, std::move(hooks));
    }
    // A pattern archive received into the documents' "Inbox".
    std::string receivedPattern() {
        // The note and its velocity give the pattern content of its own. It is saved to slot 0
        // before the export, so slot 0 is no longer empty when a test looks for a free one.
        app->partRecord(0).notes[5].on = true;
        app->partRecord(0).notes[5].vel = 77;
        EXPECT_TRUE(app->savePattern(0));
        const auto archive = app->exportPattern("Groove");
        EXPECT_TRUE(archive);
        const fs::path inbox = TAVFile::pathToDocumentFile("", "Inbox");
        fs::create_directories(inbox);
        // copy_file throws when the target exists, so a test can call this helper once per Inbox.
        fs::copy_file(*archive, inbox / "Groove.pattern.vq48");
        return (inbox / "Groove.pattern.vq48").string();
    }
    // Empty when no alert shows, which is how a result without an alert is recognised below.
    std::string topTitle() {
        auto view = presenter.topAlert();
        return view ? view->alert()->title() : std::string();
    }
    // False when no alert shows, so a test that needs one fails at the press instead of reading a
    // null view.
    bool press(std::size_t button) { return presenter.topAlert() && presenter.topAlert()->press(button); }
    static bool inboxExists() { return fs::exists(TAVFile::pathToDocumentFile("", "Inbox")); }

    std::shared_ptr<sg::Node> panel = std::make_shared<sg::Node>();
    InPanelAlertPresenter presenter{{1024, 768}};
    std::optional<ArchiveImportDialogs> dialogs;
};

TEST_F(ArchiveImportDialogsTest, ImportToNewFillsTheFirstEmptySlotAndLeavesTheCurrentPattern) {
    const std::string archive = receivedPattern();
    loadAndSwitch(*app, 3);
    ASSERT_TRUE(app->savePattern(3));
    const plist::Dictionary before = stored(3);
    // Has to be asked before the import: that fills this slot, and a later search would not return
    // it.
    const int32_t empty = QBPatterns->getEmptyUserPreset(0);

    dialogs->importPatternFile(archive);
    EXPECT_EQ(topTitle(), "Import Pattern");
    ASSERT_TRUE(press(0));  // "Import to New"
    EXPECT_EQ(topTitle(), "Import Successful!");
    EXPECT_EQ(app->patternNumber, empty);
    EXPECT_FALSE(QBPatterns->isEmptyUserPreset(empty));
    EXPECT_EQ(stored(3), before);
    EXPECT_FALSE(inboxExists());
}

// A corrupt archive that reaches the dialogs: its reason is shown beside the
// failure's text, and the pattern that was open is open again.
TEST_F(ArchiveImportDialogsTest, ARefusedImportToNewReportsWhyAndReopensThePattern) {
    loadAndSwitch(*app, 3);
    ASSERT_TRUE(app->savePattern(3));
    const fs::path inbox = TAVFile::pathToDocumentFile("", "Inbox");
    fs::create_directories(inbox);
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // the import opens the file. They begin like a zip header but no archive follows.
    std::ofstream(inbox / "Broken.pattern.vq48") << "PK not really";

    dialogs->importPatternFile((inbox / "Broken.pattern.vq48").string());
    ASSERT_TRUE(press(0));  // "Import to New"
    EXPECT_EQ(topTitle(), "Import Failed");
    const std::string message = presenter.topAlert()->alert()->message();
    // rfind from position 0 can match only at the very start, so this is a prefix check. The next
    // one asks for more characters than the prefix plus the closing bracket, which means the
    // reason between the brackets is not empty.
    EXPECT_EQ(message.rfind("Unknown error occured during import.\n(", 0), 0u) << message;
    EXPECT_GT(message.size(), std::string("Unknown error occured during import.\n()").size()) << message;
    EXPECT_EQ(app->patternNumber, 3);
    EXPECT_FALSE(inboxExists());
}

TEST_F(ArchiveImportDialogsTest, AFactoryPatternOffersTheFirstEmptyUserSlot) {
    const std::string archive = receivedPattern();
    loadAndSwitch(*app, TAVPresetManager::kBankStride + 2);
    char expected[32];
    // The precision pads the number to two digits, so slot 4 reads "U04".
    std::snprintf(expected, sizeof expected, "Import to slot U%.2d ?", int(QBPatterns->getEmptyUserPreset(0)));
    dialogs->importPatternFile(archive);
    EXPECT_EQ(topTitle(), expected);
    ASSERT_TRUE(press(1));  // "Cancel"
    EXPECT_FALSE(inboxExists()) << "the received file goes with either answer";
}

TEST_F(ArchiveImportDialogsTest, SongModeRefusesBankAndPatternArchives) {
    const std::string archive = receivedPattern();
    app->globals.SSongMode = 1;
    dialogs->importPatternFile(archive);
    EXPECT_EQ(topTitle(), "Cannot import");
    // Checked before the bank import below, because that refusal removes the Inbox while this one
    // keeps it.
    EXPECT_TRUE(inboxExists()) << "a pattern archive waits";
    press(0);
    dialogs->importBankFile(archive);
    EXPECT_EQ(topTitle(), "Cannot import");
    EXPECT_FALSE(inboxExists());
}

TEST_F(ArchiveImportDialogsTest, EachResultIsReportedByItsAlert) {
    const std::vector<std::pair<int, std::string>> cases{
        {1, "Import Successful!"}, {-1, "Cannot import"}, {0, "Import Failed"}, {7, ""}};
    for (const auto& [result, title] : cases) {
        dialogs->patternImportDone(result);
        EXPECT_EQ(topTitle(), title) << result;
        // Clears the alert so the next title cannot be a stale one: result 7 shows nothing, and
        // would otherwise still find "Import Failed" from the case before.
        press(0);
    }
}

}  // namespace
}  // namespace tonvaro
