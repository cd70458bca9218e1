/*
 * Drives SKCell, a list row built by cellWithText, and reads back where its parts stand, what
 * colours they take and how they move. Places are offsets from the cell's centre, so a 200 by 21
 * cell runs from -100 to 100 and from -10.5 to 10.5. Most cases build a cell, change one setting
 * and look at the label, selection bar or icon straight away. The action button is animated, so
 * its case puts the cell in a touch rig's scene and runs time forward between checks.
 */
#include "plugin/ui/SKCell.h"

#include <gtest/gtest.h>

#include <memory>

#include "TouchRig.h"
#include "plugin/ui/TAVLabel.h"
#include "plugin/ui/TAVSprite.h"

namespace tonvaro {
namespace {

using sg::Color;
using sg::Point;

// Font size 12 and width 200 are fixed here, so the numbers expected below follow from them. A
// negative height asks for the same height with the label left for later.
std::shared_ptr<SKCell> cell200(const std::string& text = "Kick", float height = 21) {
    return SKCell::cellWithText(text, "", 12, 200, height);
}

TEST(SKCell, BuildsItsLabelAndSelectionBarAroundItsCentre) {
    auto cell = cell200();
    EXPECT_EQ(cell->contentSize(), (sg::Size{200, 21}));
    EXPECT_EQ(cell->fontName(), "HelveticaNeue-Medium");
    EXPECT_EQ(cell->label().text(), "Kick");
    EXPECT_EQ(cell->label().position(), (Point{-90, 0}));
    EXPECT_EQ(cell->label().anchorPoint(), (Point{0, 0.5}));
    EXPECT_EQ(cell->label().color(), Color::black());
    // The bar is placed by its lower left corner, half the cell's size from the centre. The label
    // is placed by its left middle instead, 10 inside the left edge: -100 + 10 = -90.
    EXPECT_EQ(cell->back().position(), (Point{-100, -10.5}));
    EXPECT_EQ(cell->back().contentSize(), (sg::Size{200, 21}));
    EXPECT_FALSE(cell->back().visible());

    auto twoLines = SKCell::cellWithText("Pattern", "A01", "", 12, 200, 30);
    EXPECT_EQ(twoLines->label().position(), (Point{-90, 6}));
    ASSERT_NE(twoLines->sublabel(), nullptr);
    EXPECT_EQ(twoLines->sublabel()->position(), (Point{-90, -6}));
    // The second line takes 0.6 of the font size: 12 × 0.6 = 7.2.
    EXPECT_FLOAT_EQ(twoLines->sublabel()->fontSize(), 7.2);
    // A new margin lays both lines out again: x becomes -100 + 20 = -80. The main line also drops
    // from 6 to 4.8, while the second stays at -6.
    twoLines->setLeftMargin(20);
    EXPECT_EQ(twoLines->label().position().x, -80);
    EXPECT_NEAR(twoLines->label().position().y, 4.8, 1e-9);
    EXPECT_EQ(twoLines->sublabel()->position(), (Point{-80, -6}));

    cell->setPosition({50, 100});
    // The position is the centre, so the box starts at 50 - 100 = -50 and 100 - 10.5 = 89.5.
    EXPECT_EQ(cell->boundingBox(), (sg::Rect{-50, 89.5, 200, 21}));
    cell->setAlignment(1);
    EXPECT_EQ(cell->label().anchorPoint(), (Point{0.5, 0.5}));
}

TEST(SKCell, DefersItsLabelUntilRendered) {
    auto cell = cell200("Snare", -21);
    // The sign only selects the deferred label; the stored height is positive again.
    EXPECT_EQ(cell->cellH(), 21);
    EXPECT_FALSE(cell->labelCreated());
    EXPECT_EQ(cell->label().text(), "");
    cell->renderLabel();
    EXPECT_TRUE(cell->labelCreated());
    EXPECT_EQ(cell->label().text(), "Snare");
    cell->setText("Clap");  // stored only: the label keeps its text
    cell->renderLabel();
    EXPECT_EQ(cell->label().text(), "Snare");

    auto empty = cell200("", -21);
    // With no text there is nothing to render, so the label stays uncreated even after the call.
    empty->renderLabel();
    EXPECT_FALSE(empty->labelCreated());
}

TEST(SKCell, SqueezesTextsWiderThanTheTextWidth) {
    auto cell = cell200("A rather long row text");
    const double natural = cell->label().contentSize().width;
    ASSERT_GT(natural, 0);
    cell->setTextWidth(static_cast<float>(natural / 2));
    EXPECT_NEAR(cell->label().xScale(), 0.5, 1e-6);
    // Room to spare leaves the scale at 1: a text is squeezed to fit but not stretched.
    cell->setTextWidth(static_cast<float>(natural * 2));
    EXPECT_EQ(cell->label().xScale(), 1);
}

TEST(SKCell, SelectionColoursTextBarAndIcon) {
    auto cell = cell200();
    const Color owners{0.2, 0.3, 0.4, 1};
    cell->label().setColor(owners);
    cell->setSelected(false);  // no change: the owner's colour stays
    EXPECT_EQ(cell->label().color(), owners);

    cell->setSelected(true);
    EXPECT_EQ(cell->label().color(), Color::white());
    EXPECT_TRUE(cell->back().visible());
    EXPECT_FLOAT_EQ(cell->back().opacity(), 0.8);
    cell->label().setColor(owners);
    // Selecting a selected cell is no change either, so the owner's colour survives. The real
    // change that follows sets plain black and does not bring the owner's colour back.
    cell->setSelected(true);
    EXPECT_EQ(cell->label().color(), owners);
    cell->setSelected(false);
    EXPECT_EQ(cell->label().color(), Color::black());
    EXPECT_FALSE(cell->back().visible());

    const Color iconColour{0, 1, 0, 1};
    // With the black icon setting, selection paints the icon black and deselection must restore
    // its own colour. Without it the icon keeps its colour throughout.
    for (bool black : {true, false}) {
        auto withIcon = cell200();
        auto icon = std::make_shared<TAVSprite>();
        icon->setColor(iconColour);
        withIcon->setIcon(icon);
        withIcon->setBlackIcon(black);
        withIcon->setSelected(true);
        EXPECT_EQ(icon->color(), black ? Color::black() : iconColour) << black;
        withIcon->setSelected(false);
        EXPECT_EQ(icon->color(), iconColour) << black;
    }
}

TEST(SKCell, DisablingDimsOnlyTheMainLabel) {
    auto cell = SKCell::cellWithText("Pattern", "A01", "", 12, 200, 30);
    cell->setEnabled(false);
    EXPECT_FLOAT_EQ(cell->label().opacity(), 0.4);
    EXPECT_FLOAT_EQ(cell->sublabel()->opacity(), 1);
    cell->setEnabled(true);
    EXPECT_FLOAT_EQ(cell->label().opacity(), 1);
}

TEST(SKCell, LeftAlignedIconMovesTheLabelOnceHoweverOftenReplaced) {
    auto cell = cell200();
    // The second pass replaces the icon. If the shift were added again, the label would stand at
    // -50 instead of -70. The text width is what remains up to the right edge: 100 + 70 = 170.
    for (int i = 0; i < 2; ++i) {
        auto icon = std::make_shared<TAVSprite>();
        icon->setMode(TAVSprite::kModeSolid);
        icon->setContentSize({20, 20});
        cell->setIcon(icon);
        EXPECT_EQ(icon->parent(), cell.get());
        EXPECT_EQ(icon->position(), (Point{-85, 0}));
        EXPECT_EQ(cell->label().position(), (Point{-70, 0}));  // right by 20 / 2 + 10
        EXPECT_EQ(cell->textWidth(), 170);
    }
    ASSERT_EQ(cell->children().size(), 3u);  // bar, label, the one icon
}

TEST(SKCell, ActionButtonSlidesInOnceAndOut) {
    test::TouchRig rig;
    auto cell = cell200();
    cell->setPosition({200, 150});
    rig.scene->addChild(cell);

    cell->showButton("DELETE");
    // The repeated call arrives while the first slide is still under way and must not add a second
    // button.
    cell->showButton("DELETE");
    TAVSprite* button = cell->button();
    ASSERT_NE(button, nullptr);
    int buttons = 0;
    for (const auto& child : cell->children()) buttons += child->name() == SKCell::kButtonName;
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(button->position(), (Point{200, -10.5}));
    EXPECT_EQ(button->contentSize(), (sg::Size{52, 21}));
    EXPECT_EQ(cell->label().color(), (Color{1, 80 / 255.0, 80 / 255.0, 1}));
    rig.run(0.1);
    EXPECT_GT(button->position().x, 100);
    EXPECT_LT(button->position().x, 150);  // eased out: most of the way early
    // After 0.3 seconds in all, the button rests at the cell's right edge and the label has moved
    // 10 to the left, from -90 to -100.
    rig.run(0.2);
    EXPECT_EQ(button->position(), (Point{100, -10.5}));
    EXPECT_FLOAT_EQ(cell->label().position().x, 10 - 110);

    cell->hideButton();
    EXPECT_EQ(cell->button(), nullptr);  // sliding out already
    EXPECT_EQ(cell->label().color(), Color::black());
    // The button leaves the children once its slide has run out; the bar and the label remain.
    rig.run(0.35);
    EXPECT_EQ(cell->children().size(), 2u);
    EXPECT_FLOAT_EQ(cell->label().position().x, -90);

    // Without a button, hiding still restores colour and place.
    cell->setSelected(true);
    cell->label().setColor(Color{1, 0, 0, 1});
    cell->label().setPosition({-50, 0});
    cell->hideButton();
    // The colour restored follows the selection: white here, black for the unselected cell above.
    EXPECT_EQ(cell->label().color(), Color::white());
    rig.run(0.3);
    EXPECT_FLOAT_EQ(cell->label().position().x, -90);
}

}  // namespace
}  // namespace tonvaro
