/*
 * Checks how a text label counts lines, sizes and places its inner platform label, and caches its
 * bounding box. The outer label's size and anchor decide where the inner one sits, so the tests
 * change the outer label and read the inner one. Expected positions come from measured text, not
 * fixed numbers, because they depend on the font.
 */
#include "plugin/ui/TAVLabel.h"

#include <gtest/gtest.h>

#include "platform/sg/TextContext.h"

namespace tonvaro {
namespace {

TEST(TAVLabel, ShowsOneLinePerLineBreak) {
    struct Case {
        const char* text;
        int lines;
    };
    // The count is the number of breaks plus one, so empty text still has one line and an empty
    // line in the middle counts.
    const Case cases[] = {{"abc", 1}, {"", 1}, {"a\nb", 2}, {"a\nb\nc", 3}, {"a\n\nb", 3}};
    for (const Case& c : cases) {
        auto label = TAVLabel::labelWithString(c.text, "Helvetica", 12);
        EXPECT_EQ(label->lineCount(), c.lines) << c.text;
    }
}

TEST(TAVLabel, DrawsAtTwiceTheSizeScaledByHalf) {
    auto label = TAVLabel::labelWithString("Tempo", "Helvetica-Bold", 9);
    EXPECT_EQ(label->label().fontSize(), 18);
    EXPECT_EQ(label->label().xScale(), 0.5);
    EXPECT_EQ(label->label().yScale(), 0.5);
    EXPECT_EQ(label->label().verticalAlignment(), sg::Label::VerticalAlignment::Baseline);
    EXPECT_EQ(label->label().horizontalAlignment(), sg::Label::HorizontalAlignment::Left);
    EXPECT_NEAR(label->contentSize().width, label->label().textSize().width / 2, 1e-9);
    EXPECT_GT(label->contentSize().width, 10);
}

// Anchor (0.5, 0.5) centres the text and puts the middle of the capitals on
// the position; (0, 0) puts the baseline's start there (less a quarter point).
TEST(TAVLabel, AnchorPlacesTheBaselineByCapHeight) {
    auto label = TAVLabel::labelWithString("MIDI", "Helvetica", 10);
    // The position checks below compare exactly, so width and cap height are rounded to float
    // before the expected points are built from them.
    float width = float(label->contentSize().width);
    float cap = float(sg::TextContext::shared().capHeight("Helvetica", 10));
    ASSERT_GT(cap, 5);
    EXPECT_EQ(label->label().position(), (sg::Point{-0.5 * width, -0.5 * cap - 0.25}));
    label->setAnchorPoint({0, 0});
    EXPECT_EQ(label->label().position(), (sg::Point{0, -0.25}));
    label->setAnchorPoint({1, 1});
    EXPECT_EQ(label->label().position(), (sg::Point{-double(width), -double(cap) - 0.25}));
}

TEST(TAVLabel, BoundingBoxIsDroppedByTextAndScaleButNotByMoves) {
    auto label = TAVLabel::labelWithString("A", "Helvetica", 10);
    sg::Rect narrow = label->boundingBox();
    label->setPosition({50, 0});
    EXPECT_EQ(label->boundingBox(), narrow);
    label->setText("A much longer text");
    sg::Rect wide = label->boundingBox();
    EXPECT_GT(wide.size.width, narrow.size.width * 4);
    // The new box is computed at the current position: centred on x = 50 its left edge is
    // positive, while centred on the old origin it would be negative.
    EXPECT_GT(wide.minX(), 0);
    label->setScale(2);
    EXPECT_NEAR(label->boundingBox().size.width, wide.size.width * 2, 1e-6);
}

}  // namespace
}  // namespace tonvaro
