#include "app/ui/panel/SettingsActions.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/ui/panel/AlertPresenter.h"
#include "platform/files/UserDefaults.h"
#include "platform/ui/AlertController.h"
#include "tests/app/engine/AppAudioFixture.h"

// The settings page's action items: the names they propose, what a
// confirmed name reaches, and the confirmations.
namespace tonvaro {
namespace {

class RecordingPresenter : public AlertPresenter {
public:
    void present(std::shared_ptr<ui::AlertController> alert) override { shown.push_back(std::move(alert)); }
    std::vector<std::shared_ptr<ui::AlertController>> shown;
};

class SettingsActionsTest : public test::AppAudioTest {
protected:
    SettingsActionsTest() {
        services.engine = &engine();
        services.alerts = &alerts;
        services.version = "1.2";
        services.exportCommand = [this](int32_t code) { exports.push_back(code); };
        services.archiveWritten = [this](const std::optional<std::string>& path) { archives.push_back(path); };
        services.hidePage = [this] { ++hidden; };
        services.armMidiLearn = [this] { ++learnArmed; };
    }

    // Runs the action and answers its alert with `text` and button `button`.
    ui::AlertController& run(int32_t code) {
        runSettingsAction(code, services);
        mainThread.drain();
        EXPECT_FALSE(presenter.shown.empty());
        return *presenter.shown.back();
    }

    RecordingPresenter presenter;
    AppAlerts alerts{mainThread, presenter};
    SettingsActionServices services;
    std::vector<int32_t> exports;
    std::vector<std::optional<std::string>> archives;
    int hidden = 0, learnArmed = 0;
};

TEST_F(SettingsActionsTest, RendersGoToTheExportDialogsAndSharesAskForACleanName) {
    for (int32_t code : {33028, 33029, 33057, 33058, 33056, 33800, 33801}) runSettingsAction(code, services);
    EXPECT_EQ(exports, (std::vector<int32_t>{33028, 33029, 33057, 33058, 33056, 33800, 33801}));
    engine().patternName = "Deep/House";
    auto& share = run(33026);
    EXPECT_EQ(share.title(), "Share current pattern");
    EXPECT_EQ(share.textField()->text, "Deep_House");
    share.pressAction(1);  // Cancel
    EXPECT_TRUE(archives.empty());
}

TEST_F(SettingsActionsTest, MidiLearnClosesThePageAndArmsTheKnob) {
    run(33044).pressAction(0);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(learnArmed, 1);
}

TEST_F(SettingsActionsTest, ResettingTheLearnMapForgetsTheStoredOne) {
    files::UserDefaults::standard().set("MidiMapping", plist::Value(std::string("x")));
    run(33045).pressAction(1);  // Cancel
    EXPECT_NE(files::UserDefaults::standard().value("MidiMapping"), nullptr);
    run(33045).pressAction(0);  // Reset
    EXPECT_EQ(files::UserDefaults::standard().value("MidiMapping"), nullptr);
}

}  // namespace
}  // namespace tonvaro
