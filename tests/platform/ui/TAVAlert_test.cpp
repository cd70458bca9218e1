#include "platform/ui/TAVAlert.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tonvaro {
namespace {

struct Report {
    int button;
    std::optional<std::string> text;
    bool operator==(const Report&) const = default;
};

// The slot table is process-wide: every test starts with it empty and
// dismisses whatever it left open.
class TAVAlertTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(TAVAlert::openAlertCount(), 0u); }
    void TearDown() override {
        for (auto& alert : kept_) alert->pressAction(0);
        EXPECT_EQ(TAVAlert::openAlertCount(), 0u);
    }

    TAVAlert::Handler recorder() {
        return [this](int button, std::optional<std::string> text) { reports_.push_back({button, std::move(text)}); };
    }
    // Opens a button alert; keeps only its controller, as a presenter would.
    std::shared_ptr<ui::AlertController> openButtons(std::vector<std::string> buttons = {"OK"}) {
        auto alert = TAVAlert::alertWithTitle("Title", "Message", buttons, recorder());
        if (!alert) return nullptr;
        kept_.push_back(alert->alert());
        return alert->alert();
    }

    std::vector<Report> reports_;
    std::vector<std::shared_ptr<ui::AlertController>> kept_;
};

TEST_F(TAVAlertTest, ButtonAlertReportsThePressedIndex) {
    auto alert = TAVAlert::alertWithTitle("Save", "Overwrite the pattern?", {"No", "Yes", "Copy"}, recorder());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->type(), TAVAlert::kButtons);
    const ui::AlertController& controller = *alert->alert();
    EXPECT_EQ(controller.title(), "Save");
    EXPECT_EQ(controller.message(), "Overwrite the pattern?");
    EXPECT_EQ(controller.kind(), ui::AlertKind::Alert);
    EXPECT_EQ(controller.textField(), nullptr);
    ASSERT_EQ(controller.actions().size(), 3u);
    for (const auto& action : controller.actions()) EXPECT_EQ(action.style, ui::ActionStyle::Default);
    EXPECT_EQ(controller.actions()[2].title, "Copy");

    EXPECT_TRUE(alert->alert()->pressAction(2));
    EXPECT_EQ(reports_, (std::vector<Report>{{2, std::nullopt}}));
    EXPECT_EQ(TAVAlert::openAlertCount(), 0u);
}

TEST_F(TAVAlertTest, TextAlertPassesTheFieldOnOkAndNothingOnCancel) {
    struct Case {
        std::optional<std::string> defaultText;
        std::optional<std::string> typed;
        std::size_t pressed;
        Report expected;
    };
    const Case cases[] = {
        {"Pattern 7", std::nullopt, 0, {1, "Pattern 7"}},
        {"Pattern 7", "Breaks", 0, {1, "Breaks"}},
        {std::nullopt, std::nullopt, 0, {1, ""}},
        {"Pattern 7", "Breaks", 1, {0, std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.button);
        reports_.clear();
        auto alert = TAVAlert::inputTextTitle("Name", "", c.defaultText, "OK", "Cancel", recorder());
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->type(), TAVAlert::kTextEntry);
        ui::AlertController& controller = *alert->alert();
        ASSERT_NE(controller.textField(), nullptr);
        EXPECT_TRUE(controller.textField()->darkKeyboard);
        EXPECT_EQ(controller.textField()->text, c.defaultText.value_or(""));
        ASSERT_EQ(controller.actions().size(), 2u);
        EXPECT_EQ(controller.actions()[0].title, "OK");
        EXPECT_EQ(controller.actions()[1].title, "Cancel");

        if (c.typed) controller.textField()->text = *c.typed;
        controller.pressAction(c.pressed);
        EXPECT_EQ(reports_, std::vector<Report>{c.expected});
    }
}

TEST_F(TAVAlertTest, FiveOpenAlertsFillTheTableUntilOneIsAnswered) {
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(openButtons()) << i;
    EXPECT_EQ(TAVAlert::openAlertCount(), 5u);
    EXPECT_FALSE(TAVAlert::alertWithTitle("Sixth", "", {"OK"}, recorder()));
    EXPECT_FALSE(TAVAlert::inputTextTitle("Sixth", "", "x", "OK", "Cancel", recorder()));

    kept_[2]->pressAction(0);
    EXPECT_EQ(TAVAlert::openAlertCount(), 4u);
    auto next = TAVAlert::inputTextTitle("Next", "", std::nullopt, "OK", "Cancel", recorder());
    ASSERT_TRUE(next);
    kept_.push_back(next->alert());
    EXPECT_EQ(TAVAlert::openAlertCount(), 5u);
}

TEST_F(TAVAlertTest, AlertStaysAliveUntilPressedAndAHandlerMayBeAbsent) {
    std::weak_ptr<TAVAlert> watch;
    std::shared_ptr<ui::AlertController> controller;
    {
        auto alert = TAVAlert::alertWithTitle("Gone", "", {"OK"}, nullptr);
        ASSERT_TRUE(alert);
        watch = alert;
        controller = alert->alert();
    }
    EXPECT_FALSE(watch.expired());
    EXPECT_TRUE(controller->pressAction(0));
    EXPECT_TRUE(watch.expired());
    // A second press on the dismissed alert changes nothing.
    EXPECT_FALSE(controller->pressAction(0));
    EXPECT_EQ(TAVAlert::openAlertCount(), 0u);
}

TEST_F(TAVAlertTest, HandlerRunsWhileTheSlotIsStillTaken) {
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(openButtons());
    std::optional<std::size_t> openDuringHandler;
    auto last = TAVAlert::alertWithTitle("Last", "", {"OK"}, [&](int, std::optional<std::string>) {
        openDuringHandler = TAVAlert::openAlertCount();
    });
    ASSERT_TRUE(last);
    last->alert()->pressAction(0);
    EXPECT_EQ(openDuringHandler, 5u);
    EXPECT_EQ(TAVAlert::openAlertCount(), 4u);
}

}  // namespace
}  // namespace tonvaro
