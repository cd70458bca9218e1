#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "panel/AlertDialog.h"
#include "panel/WrappedText.h"
#include "platform/ui/AlertController.h"

// The alert logic both front panels draw: the box's layout, the button a
// touch presses and the text field's keys.
namespace tonvaro {
namespace {

using L = AlertLayout;

TEST(AlertLayoutTest, ButtonsSitSideBySideOnlyInPairsAndTheBoxGrowsWithWhatItHolds) {
    const struct {
        double title, message;
        bool field;
        std::size_t buttons;
        double height;
        int rows;  // button rows
        double maxHeight = 0;
        double widestButton = 0;  // the widest button title's width
    } cases[] = {
        {18, 0, false, 1, 16 + 18 + 16 + 40, 1},
        {18, 30, false, 2, 16 + 18 + 36 + 16 + 40, 1},
        {18, 30, false, 2, 16 + 18 + 36 + 16 + 40, 1, 0, 115},      // a pair that fits half the box
        {18, 30, false, 2, 16 + 18 + 36 + 16 + 80, 2, 0, 140},      // too wide for half: one under the other
        {18, 30, true, 2, 16 + 18 + 36 + 40 + 16 + 40, 1},
        {18, 0, false, 3, 16 + 18 + 16 + 120, 3},
        {18, 0, false, 0, 16 + 18 + 16, 0},
        {0, 0, false, 3, 120, 3},                         // a menu: buttons alone
        {0, 0, false, 3, 120, 3, 342},                    // fits as it is
        {18, 0, false, 8, 342, 8, 342},                   // lower buttons fit the window
        {0, 0, false, 20, 20 * L::kMinButtonHeight, 20, 342},  // never lower than the least
    };
    for (const auto& c : cases) {
        const AlertLayout layout = layOutAlert(c.title, c.message, c.field, c.buttons, c.maxHeight, c.widestButton);
        EXPECT_DOUBLE_EQ(layout.box.height, c.height) << c.buttons;
        EXPECT_DOUBLE_EQ(layout.box.y, -c.height / 2);
        ASSERT_EQ(layout.buttons.size(), c.buttons);
        double lowest = layout.box.y + layout.box.height;
        for (const AlertRect& b : layout.buttons) {
            EXPECT_GE(b.x, layout.box.x);
            EXPECT_LE(b.x + b.width, layout.box.x + layout.box.width + 1e-9);
            lowest = std::min(lowest, b.y);
        }
        if (c.buttons > 0) {
            EXPECT_DOUBLE_EQ(lowest, layout.box.y) << "the buttons close the box";
        }
        if (c.rows == 1 && c.buttons == 2) {
            EXPECT_DOUBLE_EQ(layout.buttons[0].y, layout.buttons[1].y);
        }
        if (c.rows == 2 && c.buttons == 2) {
            EXPECT_GT(layout.buttons[0].y, layout.buttons[1].y);
        }
        for (const AlertRect& b : layout.buttons) EXPECT_GE(b.width, c.widestButton + 2 * L::kButtonInset);
        if (c.rows >= 3) {
            EXPECT_GT(layout.buttons[0].y, layout.buttons[2].y) << "the first button on top";
        }
        if (c.rows >= 3) {
            EXPECT_NEAR(layout.buttons[0].y + layout.buttons[0].height, layout.box.y + layout.box.height - (c.title > 0 ? 50 : 0), 1e-9);
        }
        if (c.field) {
            EXPECT_LT(layout.field.y + layout.field.height, layout.messageTop - c.message);
            EXPECT_GT(layout.field.y, layout.buttons[0].y + L::kButtonHeight);
        }
    }
}

class AlertDialogTest : public ::testing::Test {
protected:
    std::unique_ptr<AlertDialog> dialog(bool textField, int buttons) {
        auto alert = std::make_shared<ui::AlertController>("Title", "Message");
        if (textField) alert->addTextField("Init", true);
        for (int i = 0; i < buttons; ++i)
            alert->addAction("B" + std::to_string(i), ui::ActionStyle::Default, [this, i](ui::AlertController& a) {
                pressed = i;
                text = a.textField() ? a.textField()->text : "";
            });
        return std::make_unique<AlertDialog>(alert, layOutAlert(18, 16, textField, std::size_t(buttons)));
    }
    static ScreenPoint centre(const AlertRect& r) { return {r.midX(), r.midY()}; }

    int pressed = -1;
    std::string text;
};

TEST_F(AlertDialogTest, AButtonIsPressedOnlyWhenTheFingerLiftsOnTheButtonItWentDownOn) {
    auto d = dialog(false, 3);
    const auto& b = d->layout().buttons;
    d->touchBegan(centre(b[0]));
    EXPECT_FALSE(d->touchEnded(centre(b[1])));
    d->touchBegan({0, d->layout().titleTop - 2});
    EXPECT_FALSE(d->touchEnded({0, d->layout().titleTop - 2}));
    EXPECT_EQ(pressed, -1);
    d->touchBegan(centre(b[2]));
    EXPECT_TRUE(d->touchEnded(centre(b[2])));
    EXPECT_EQ(pressed, 2);
    pressed = -1;
    d->touchBegan(centre(b[0]));
    EXPECT_FALSE(d->touchEnded(centre(b[0]))) << "an answered alert takes no second answer";
    EXPECT_EQ(pressed, -1);
}

TEST_F(AlertDialogTest, TheKeysEditTheFieldByWholeCharactersAndAnswerIt) {
    auto d = dialog(true, 2);
    EXPECT_TRUE(d->deleteBackward());
    EXPECT_TRUE(d->insertText("\u00e9\u00e9"));
    EXPECT_TRUE(d->deleteBackward());
    EXPECT_EQ(d->fieldText(), "Ini\u00e9");
    EXPECT_TRUE(d->pressReturn());
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(text, "Ini\u00e9");

    auto plain = dialog(false, 2);
    EXPECT_FALSE(plain->insertText("x"));
    EXPECT_FALSE(plain->pressReturn()) << "return answers only a text alert";
    EXPECT_TRUE(plain->pressEscape());
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(dialog(false, 1)->pressEscape()) << "a lone button is no cancel";
}

TEST(WrappedTextTest, LinesBreakAtBlanksWithinTheWidth) {
    const auto byLength = [](const std::string& line) { return double(line.size()); };
    const struct {
        const char* text;
        double width;
        const char* wrapped;
    } cases[] = {
        {"one two three", 7, "one two\nthree"},
        {"one two three", 20, "one two three"},
        {"a\nbb cc", 4, "a\nbb\ncc"},
        {"unbreakable word", 4, "unbreakable\nword"},
        {"", 4, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(wrappedText(c.text, c.width, byLength), c.wrapped) << c.text;
}

}  // namespace
}  // namespace tonvaro
