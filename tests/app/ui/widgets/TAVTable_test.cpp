/*
 * Checks the list widget: row geometry in the flat and 3D styles, scrolling limits, taps, flicks,
 * swipes, row buttons and the looks of a single cell. Rows hang downward from y 0, so a row's
 * centre is minus the sum of the heights before it, and the scroll offset that brings it to the
 * middle is that sum. Tests that put the table in a scene give touches in scene points around its
 * position (200, 150); the others use the table's own coordinates, with the origin at its middle.
 */
#include "app/ui/widgets/TAVTable.h"

#include <gtest/gtest.h>

#include "platform/sg/Scene.h"
#include "tests/app/ui/widgets/AppWidgetFixture.h"

namespace tonvaro {
namespace {

using test::AppWidgetTest;
using test::touchAt;

using TableTest = AppWidgetTest;

TEST_F(TableTest, In3DStyleARowAtThreeQuartersHeightIsFlatAndClear) {
    TAVTable table(200, 100);
    table.style3D = true;
    // Rows of 25 × 1.08 = 27 points; offsets are sums of heights.
    for (int i = 0; i < 10; ++i) table.addCellWithText("Row " + std::to_string(i), 25, 12, uint64_t(i));
    // Scroll so that row 3 (fixed y -81) lies 0.75 H = 75 points above the middle.
    table.gotoPosition(81 + 75);
    // With offset 156 the row at -81 is drawn at 156 - 81 = 75 above the middle, which is 0.75 of
    // the height of 100.
    const TAVCell& bent = *table.cellAtIndex(3);
    // f = 1: vertical scale 1 - 0.9, opacity 0, moved 0.17 H toward the middle.
    EXPECT_NEAR(bent.yScale(), 0.1, 1e-9);
    EXPECT_NEAR(bent.opacity(), 0, 1e-9);
    EXPECT_NEAR(bent.position().y, -81 - 17, 1e-9);
    const TAVCell& middle = *table.cellAtIndex(0);
    EXPECT_TRUE(middle.isHidden()) << "156 points away: beyond 0.8 H";
    // Offset 81 puts row 3 exactly in the middle, where the bend vanishes and scale and opacity
    // return to 1.
    table.gotoPosition(81);
    EXPECT_NEAR(table.cellAtIndex(3)->yScale(), 1, 1e-9);
    EXPECT_NEAR(table.cellAtIndex(3)->opacity(), 1, 1e-9);
}

TEST_F(TableTest, PageHeightAndPositions) {
    TAVTable table(200, 100);
    for (double h : {30.0, 30.0, 48.0}) table.addCellWithText("r", h, 12, 0);
    // The page height is the offset of the last row, 30 + 30; that row's own 48 points do not
    // count. Positions outside 0 to 60 are clamped to the nearer end.
    EXPECT_EQ(table.pageHeight(), 60);
    table.gotoPosition(100);
    EXPECT_EQ(table.scrollOffset(), 60);
    table.gotoPosition(-5);
    EXPECT_EQ(table.scrollOffset(), 0);
    // An emptied table goes back to centerShift rather than to 0.
    table.centerShift = 10.5;
    table.clear();
    EXPECT_EQ(table.scrollOffset(), 10.5);
}

TEST_F(TableTest, TapsSelectAndReportRepeatedTaps) {
    auto scene = std::make_shared<sg::Scene>(sg::Size{400, 300});
    auto table = app::adopt(std::make_shared<TAVTable>(200, 100));
    table->setPosition({200, 150});
    scene->addChild(table);
    for (int i = 0; i < 5; ++i) table->addCellWithText("Row " + std::to_string(i), 20, 12, uint64_t(i));
    std::vector<std::string> events;
    table->selectHandler = [&](int i) { events.push_back("select " + std::to_string(i)); };
    // A failed ASSERT_TRUE leaves just this lambda, so the test goes on with its later
    // expectations.
    auto tapAt = [&](sg::Point p, sg::Point release) {
        const uint64_t f = finger();
        ASSERT_TRUE(table->touchBegan(touchAt(f, p)));
        table->touchEnded(touchAt(f, release));
    };
    // The release point decides the row, not the point of the press: y -32 lies within row 2,
    // which spans -30 to -50.
    tapAt({200, 150 - 20}, {200, 150 - 20 - 12});  // row 1, released 12 points lower: row 2 (centre -40)
    EXPECT_EQ(table->selectedIndex(), 2);
    tapAt({200, 150 - 40}, {200, 150 - 40});
    // Until this handler is set, a second tap on the selected row is reported as a plain select;
    // afterwards it goes to this handler instead.
    table->twiceSelectHandler = [&](int i) { events.push_back("twice " + std::to_string(i)); };
    tapAt({200, 150 - 40}, {200, 150 - 40});
    EXPECT_EQ(events, (std::vector<std::string>{"select 2", "select 2", "twice 2"}));
    tapAt({200, 150}, {230, 140});  // 31.6 points away: no tap
    EXPECT_EQ(table->selectedIndex(), 2);

    table->cellAtIndex(4)->setEnabled(false);
    table->setSelectedIndex(4);
    EXPECT_EQ(table->selectedIndex(), 2) << "a disabled row cannot be selected";
    // An index past the last row clears the selection, unlike a disabled row, which leaves the old
    // one in place.
    table->setSelectedIndex(9);
    EXPECT_EQ(table->selectedIndex(), -1);
}

TEST_F(TableTest, ARowButtonTakesATapOnItAndAnyOtherReleaseHidesIt) {
    TAVTable table(200, 100);
    for (int i = 0; i < 3; ++i) table.addCellWithText("Row " + std::to_string(i), 20, 12, uint64_t(i));
    int buttonTaps = 0, selects = 0;
    // The tag is that of the row, so one tap on the button of row 1 adds 1 + 1 = 2; the added 1
    // lets a call with tag 0 be seen too.
    table.cellButtonHandler = [&](TAVCell& cell) { buttonTaps += int(cell.tag) + 1; };
    table.selectHandler = [&](int) { ++selects; };
    table.showButtonOnCell(1, "Delete");
    TAVCell& row = *table.cellAtIndex(1);
    EXPECT_TRUE(row.showsButton());
    EXPECT_EQ(row.label().color(), app::rgbColor(255, 80, 80));
    // Runs half a second of the button's own actions before it is tapped.
    for (int i = 0; i < 30; ++i) row.childNamed("button")->updateActions(1.0 / 60);
    auto tapAt = [&](sg::Point p) {
        const uint64_t f = finger();
        ASSERT_TRUE(table.touchBegan(touchAt(f, p)));
        table.touchEnded(touchAt(f, p));
    };
    // Row 1 is centred at y -20 and the table reaches from x -100 to 100. The button takes this
    // tap, so no row is selected.
    tapAt({90, -20});  // on the button at the row's right end
    EXPECT_EQ(buttonTaps, 2);
    EXPECT_EQ(selects, 0);
    tapAt({-50, -40});  // another row: the button goes
    EXPECT_EQ(selects, 1);
    EXPECT_EQ(table.selectedIndex(), 2);
    // The label gives up its button colour, which shows that the tap on row 2 hid the button of
    // row 1.
    EXPECT_EQ(row.label().color(), sg::Color::black());
}

TEST_F(TableTest, AFlickAimsEightTimesItsSpeedPastTheRelease) {
    TAVTable table(200, 100);
    for (int i = 0; i < 20; ++i) table.addCellWithText("r", 20, 12, 0);
    const uint64_t f = finger();
    ASSERT_TRUE(table.touchBegan(touchAt(f, {0, -40})));
    for (double y = -20; y <= 0; y += 10) table.touchMoved(touchAt(f, {0, y}));
    // The vertical drag started at -20 (beyond 15 points): offsets follow y - (-20).
    table.touchEnded(touchAt(f, {0, 0}));
    EXPECT_FALSE(table.isDraggingY());
    // Steps the layer's actions and the table for 200 frames, about 3.3 s, so the glide is over
    // before the offset is read.
    for (int i = 0; i < 200; ++i) {
        table.celllayer().updateActions(1.0 / 60);
        table.update();
    }
    // The drag itself leaves offset 20 and the flick adds 8 * 10 * 0.75 = 60. The result, 80, is
    // well inside the page of 19 * 20 = 380, so no clamping hides an error.
    EXPECT_NEAR(table.scrollOffset(), 20 + 8 * 10 * 0.75, 1e-9);
}

TEST_F(TableTest, SwipesReportTheirDirectionAgainstTheDeviceThreshold) {
    struct Case {
        bool tablet;
        double dx;
        int direction;
    };
    // A swipe to the left reports 1 and one to the right -1. On the phone 80 points are too few
    // and 90 suffice; on the tablet 75 are enough.
    for (const Case& c : {Case{false, -80, 0}, Case{false, -90, 1}, Case{true, -75, 1}, Case{true, 80, -1}}) {
        auto scene = std::make_shared<sg::Scene>(sg::Size{400, 300});
        auto table = app::adopt(std::make_shared<TAVTable>(200, 100, c.tablet ? WidgetDevice::tabletDevice()
                                                                               : WidgetDevice::phone()));
        table->setPosition({200, 150});
        scene->addChild(table);
        table->addCellWithText("r", 20, 12, 0);
        // 99 is neither a row nor a direction here, so a handler that was not called fails both
        // checks. A swipe that is too short is still reported, with direction 0.
        int seen = 99, index = 99;
        table->swipeHandler = [&](int i, int d) { index = i, seen = d; };
        const uint64_t f = finger();
        ASSERT_TRUE(table->touchBegan(touchAt(f, {200, 150})));
        table->touchMoved(touchAt(f, {200 + c.dx, 150}));
        table->touchEnded(touchAt(f, {200 + c.dx, 150}));
        EXPECT_EQ(seen, c.direction) << c.dx << (c.tablet ? " tablet" : " phone");
        EXPECT_EQ(index, 0);
    }
}

TEST_F(TableTest, ATopAlignedListWhoseRowsFitIgnoresDrags) {
    // Four rows take 120 points and fit in 147; five take 150 and do not, so only the second list
    // may scroll.
    for (int rows : {4, 5}) {
        TAVTable table(200, 147);
        table.centered = false;
        table.centerIfFew = true;
        for (int i = 0; i < rows; ++i) table.addCellWithText("r", 30, 12, 0);
        const double before = table.scrollOffset();
        const uint64_t f = finger();
        ASSERT_TRUE(table.touchBegan(touchAt(f, {0, 0})));
        // The first move of 20 points is long enough to start a vertical drag; the second gives
        // the drag something to follow.
        table.touchMoved(touchAt(f, {0, 20}));
        table.touchMoved(touchAt(f, {0, 30}));
        EXPECT_EQ(table.scrollOffset() != before, rows == 5) << rows << " rows";
        table.releaseTouch();
    }
}

TEST_F(TableTest, CellLooksFollowSelectionButtonsAndState) {
    TAVCell cell("Kick", nullptr, 12, 200, 30);
    cell.setSelected(true);
    cell.showButton("Delete");
    // The button colour wins over the white of the selected text, and is a purer red than the
    // (255, 80, 80) of an unselected row.
    EXPECT_EQ(cell.label().color(), app::rgbColor(255, 0, 0));
    cell.hideButton();
    EXPECT_EQ(cell.label().color(), sg::Color::white()) << "the selected text colour again";
    cell.setEnabled(false);
    EXPECT_EQ(cell.label().alpha(), 0.4);
    cell.setEnabled(true);
    EXPECT_EQ(cell.label().alpha(), 1);
    cell.setAlignment(2);
    // Alignment 2 is right-aligned: the label hangs from its right edge.
    EXPECT_EQ(cell.label().anchorPoint().x, 1);
}

TEST_F(TableTest, CellsSqueezeTextAndTakeIcons) {
    TAVCell cell(std::string(60, 'W'), nullptr, 12, 200, -30);
    // A negative height is taken by its size. The label begins without text, and renderLabel()
    // below gives it some.
    EXPECT_EQ(cell.cellH(), 30);
    EXPECT_EQ(cell.label().text(), "");
    cell.setTextWidth(150);
    cell.renderLabel();
    const double width = cell.label().textSize().width;
    // Without text wider than the limit the squeeze below would prove nothing, so the test stops
    // here.
    ASSERT_GT(width, 150);
    EXPECT_NEAR(cell.label().xScale(), 150 / width, 1e-9);

    TAVCell row("Name", nullptr, 12, 200, 30);
    row.setLeftMargin(10);
    auto icon = app::makeSprite("square.png");
    icon->setScale(0.4);  // 20 points
    const double labelX = row.label().position().x;
    const double textWidth = row.textWidth();
    row.setIcon(icon);
    EXPECT_NEAR(icon->position().x, -85, 1e-9);
    // The icon takes its 20 points from the text: the label starts that much further right and has
    // that much less width.
    EXPECT_NEAR(row.label().position().x, labelX + 20, 1e-9);
    EXPECT_NEAR(row.textWidth(), textWidth - 20, 1e-9);
    row.setBlackIcon(true);
    // The colour is set on the icon after the row received it, so getting red back shows that the
    // row notes the colour when it is selected, not in setIcon().
    icon->setColor(sg::Color{1, 0, 0, 1});
    row.setSelected(true);
    EXPECT_EQ(icon->color(), sg::Color::black());
    row.setSelected(false);
    EXPECT_EQ(icon->color(), (sg::Color{1, 0, 0, 1}));
}

}  // namespace
}  // namespace tonvaro
