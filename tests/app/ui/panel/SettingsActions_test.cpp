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
        services.renderAudio = [this](int cycles, const std::string& name) { renders.emplace_back(cycles, name); };
        services.renderStems = [this](int cycles, const std::string& name) { stems.emplace_back(cycles, name); };
        services.chainLength = [] { return 3; };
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
    std::vector<std::pair<int, std::string>> renders, stems;
    int hidden = 0, learnArmed = 0;
};

TEST_F(SettingsActionsTest, RenderNamesAreCleanedAndChainsRenderTheirCycles) {
    engine().patternName = "Deep House";
    auto& pattern = run(33028);
    EXPECT_EQ(pattern.title(), "Render Pattern");
    EXPECT_EQ(pattern.textField()->text, "Deep House");
    pattern.textField()->text = "a/b";
    pattern.pressAction(0);
    auto& chain = run(33029);
    EXPECT_EQ(chain.message(),
              "Number of pattern cycles to be rendered: 3. To proceed, enter output file name:");
    chain.pressAction(0);
    ASSERT_EQ(renders.size(), 2u);
    EXPECT_EQ(renders[0], (std::pair<int, std::string>{1, "a_b"}));
    EXPECT_EQ(renders[1], (std::pair<int, std::string>{3, "Deep House"}));

    auto& stemAlert = run(33057);
    EXPECT_EQ(stemAlert.textField()->text, "Deep House - Stems");
    stemAlert.textField()->text = "x/y";
    stemAlert.pressAction(0);
    EXPECT_EQ(stems.back(), (std::pair<int, std::string>{1, "x/y"})) << "the stems export confines the name itself";
}

TEST_F(SettingsActionsTest, CancelDoesNothingAndSongRendersNeedPositions) {
    auto& alert = run(33028);
    alert.pressAction(1);
    EXPECT_TRUE(renders.empty());
    runSettingsAction(33800, services);
    mainThread.drain();
    EXPECT_EQ(presenter.shown.size(), 1u) << "a song without positions renders nothing";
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
