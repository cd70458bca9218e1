#include "platform/ui/AlertController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tonvaro::ui {
namespace {

TEST(AlertController, PressingAButtonCallsItsHandlerOnceAndDismisses) {
    AlertController alert("Delete", "Delete the pattern?");
    std::vector<std::string> pressed;
    alert.addAction("Cancel", ActionStyle::Cancel, [&](AlertController&) { pressed.push_back("Cancel"); });
    alert.addAction("Delete", ActionStyle::Destructive, [&](AlertController&) { pressed.push_back("Delete"); });
    ASSERT_EQ(alert.actions().size(), 2u);
    EXPECT_EQ(alert.actions()[1].title, "Delete");
    EXPECT_EQ(alert.kind(), AlertKind::Alert);

    EXPECT_FALSE(alert.pressAction(2));
    EXPECT_FALSE(alert.isDismissed());
    EXPECT_TRUE(alert.pressAction(1));
    EXPECT_TRUE(alert.isDismissed());
    EXPECT_FALSE(alert.pressAction(0));
    EXPECT_EQ(pressed, std::vector<std::string>{"Delete"});
}

TEST(AlertController, HandlerReadsTheTextFieldAndMayReleaseTheAlert) {
    auto alert = std::make_shared<AlertController>("Name", "");
    EXPECT_EQ(alert->textField(), nullptr);
    alert->addTextField("Pattern 1", true);
    ASSERT_NE(alert->textField(), nullptr);
    EXPECT_TRUE(alert->textField()->darkKeyboard);
    alert->textField()->text = "Breakbeat";

    std::string entered;
    std::weak_ptr<AlertController> watch = alert;
    // The handler drops the only owner, as an alert's keeper does when done.
    alert->addAction("OK", ActionStyle::Default, [&, owner = &alert](AlertController& pressed) {
        entered = pressed.textField()->text;
        owner->reset();
    });
    EXPECT_TRUE(alert->pressAction(0));
    EXPECT_EQ(entered, "Breakbeat");
    EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace tonvaro::ui
