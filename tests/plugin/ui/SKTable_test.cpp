#include "plugin/ui/SKTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "SheetFixture.h"
#include "TouchRig.h"
#include "platform/files/Resources.h"
#include "platform/sg/SceneRenderer.h"
#include "plugin/ui/DeviceScale.h"
#include "plugin/ui/SKCell.h"
#include "plugin/ui/TAVCache.h"
#include "plugin/ui/TAVLabel.h"
#include "plugin/ui/TAVSprite.h"

namespace tonvaro {
namespace {

using sg::Point;

// A 200 × 100 list centred at scene (200, 150): list point (x, y) is scene
// point (200 + x, 150 + y). Handlers record what they are called with.
struct TableRig : test::TouchRig {
    std::shared_ptr<SKTable> table;
    std::vector<int> selected, twice;
    std::vector<std::pair<int, int>> swipes;
    std::vector<int64_t> buttonTags;

    explicit TableRig(int rows = 0, bool centered = true, float height = 100) {
        table = SKTable::tableWithWidth(200, height);
        table->setCentered(centered);
        table->setPosition({200, 150});
        scene->addChild(table);
        addRows(rows);
        table->setSelectHandler([this](int row) { selected.push_back(row); });
        began = [this](const TAVTouch& t) { return table->touchBegan(t); };
        moved = [this](const TAVTouch& t) { return table->touchMoved(t); };
        ended = [this](const TAVTouch& t) {
            table->touchEnded(t);
            return false;
        };
    }
    void addRows(int rows) {
        for (int i = 0; i < rows; ++i) table->addCellWithText("Row " + std::to_string(i), 21, 12, 100 + i);
    }
    static Point at(double x, double y) { return {200 + x, 150 + y}; }
    double rowY(int row) const { return table->cells()[row]->fixedPosition().y; }
};

TEST(SKTable, LaysRowsOutFromTheCentreOrTheTopEdge) {
    struct Case {
        bool centered;
        int rows;
        double firstY, secondY;
        float currentY, pageHeight;
    };
    const Case cases[] = {
        {true, 3, 0, -21, 63, 42},
        {true, 1, 0, 0, 21, 0},
        {false, 5, 39.5, 18.5, 105, 5},
        {false, 3, 39.5, 18.5, 63, 0},
    };
    for (const Case& c : cases) {
        TableRig rig(c.rows, c.centered);
        EXPECT_EQ(rig.table->cellCount(), c.rows);
        EXPECT_EQ(rig.rowY(0), c.firstY) << c.centered << " " << c.rows;
        if (c.rows > 1) {
            EXPECT_EQ(rig.rowY(1), c.secondY);
        }
        EXPECT_EQ(rig.table->currentY(), c.currentY);
        EXPECT_EQ(rig.table->pageHeight(), c.pageHeight);
        EXPECT_EQ(rig.table->cells()[0]->tag(), 100);
    }

    TableRig rig(5);
    rig.table->setSelectedIndex(2);
    rig.table->showButtonOnCell(1, "DEL");
    rig.table->gotoPosition(30);
    rig.table->clear();
    EXPECT_EQ(rig.table->cellCount(), 0);
    EXPECT_TRUE(rig.table->celllayer().children().empty());
    EXPECT_EQ(rig.table->selectedIndex(), -1);
    EXPECT_EQ(rig.table->showingButton(), -1);
    EXPECT_EQ(rig.table->pageHeight(), 0);
    EXPECT_EQ(rig.table->scrollOffset(), 0);
}

TEST(SKTable, SelectsByCodeWithoutHandlersOrScrolling) {
    TableRig rig(10);
    rig.table->setSelectedIndex(3);
    EXPECT_EQ(rig.table->selectedIndex(), 3);
    EXPECT_TRUE(rig.table->selectedCell()->selected());
    rig.table->cells()[5]->setEnabled(false);
    rig.table->setSelectedIndex(5);  // a disabled row is refused
    EXPECT_EQ(rig.table->selectedIndex(), 3);
    for (int outside : {99, 10, -4}) {
        rig.table->setSelectedIndex(3);
        rig.table->setSelectedIndex(outside);
        EXPECT_EQ(rig.table->selectedIndex(), -1) << outside;
        EXPECT_EQ(rig.table->selectedCell(), nullptr);
        for (const auto& cell : rig.table->cells()) EXPECT_FALSE(cell->selected());
    }
    EXPECT_TRUE(rig.selected.empty());
    EXPECT_EQ(rig.table->scrollOffset(), 0);
}

TEST(SKTable, TapSelectsAndASecondTapConfirms) {
    TableRig rig(5);
    rig.tap(TableRig::at(0, -21));  // row 1
    EXPECT_EQ(rig.selected, (std::vector<int>{1}));
    EXPECT_EQ(rig.table->selectedIndex(), 1);
    rig.tap(TableRig::at(0, -21));  // no confirm handler: selected again
    EXPECT_EQ(rig.selected, (std::vector<int>{1, 1}));

    rig.table->setTwiceSelectHandler([&](int row) { rig.twice.push_back(row); });
    rig.tap(TableRig::at(50, -25));
    EXPECT_EQ(rig.twice, (std::vector<int>{1}));
    rig.tap(TableRig::at(0, 0));  // another row: a plain selection
    EXPECT_EQ(rig.selected, (std::vector<int>{1, 1, 0}));
    EXPECT_FALSE(rig.table->cells()[1]->selected());

    rig.table->cells()[2]->setEnabled(false);
    rig.tap(TableRig::at(0, -42));
    EXPECT_EQ(rig.table->selectedIndex(), 0);
    rig.tap(TableRig::at(0, 30));  // inside the list, above its first row
    EXPECT_TRUE(rig.claimed);
    EXPECT_EQ(rig.selected.size(), 3u);
    EXPECT_EQ(rig.twice.size(), 1u);
}

TEST(SKTable, ClaimsTouchesInsideAVisibleEnabledListOneAtATime) {
    TableRig rig(5);
    rig.tap(TableRig::at(101, 0));
    EXPECT_FALSE(rig.claimed);
    rig.tap(TableRig::at(0, 51));
    EXPECT_FALSE(rig.claimed);

    const uint64_t first = rig.fingers.begin(TableRig::at(0, 0));
    EXPECT_TRUE(rig.claimed);
    rig.fingers.begin(TableRig::at(0, -21));
    EXPECT_FALSE(rig.claimed);
    rig.fingers.move(first + 1, TableRig::at(0, 40));
    EXPECT_FALSE(rig.claimed);
    EXPECT_EQ(rig.table->scrollOffset(), 0);
    rig.table->releaseTouch();
    EXPECT_FALSE(rig.table->tapDown());
    rig.fingers.end(first, TableRig::at(0, 0));  // forgotten: selects nothing
    EXPECT_TRUE(rig.selected.empty());

    rig.table->setEnabled(false);
    rig.tap(TableRig::at(0, 0));
    EXPECT_FALSE(rig.claimed);
    rig.table->setEnabled(true);
    rig.table->setVisible(false);
    rig.tap(TableRig::at(0, 0));
    EXPECT_FALSE(rig.claimed);
    rig.table->setVisible(true);
    auto holder = std::make_shared<sg::Node>();
    rig.table->removeFromParent();
    holder->addChild(rig.table);
    rig.scene->addChild(holder);
    holder->setHidden(true);  // not shown: declines too
    rig.tap(TableRig::at(0, 0));
    EXPECT_FALSE(rig.claimed);
    EXPECT_TRUE(rig.selected.empty());
}

TEST(SKTable, TapToleratesSmallMovesAndRestingPressesButNotALongDrag) {
    {
        TableRig rig(10);
        rig.stroke({TableRig::at(0, 0), TableRig::at(0, 18), TableRig::at(0, 2)});
        EXPECT_EQ(rig.selected, (std::vector<int>{0}));
    }
    {
        TableRig rig(10);
        const uint64_t finger = rig.fingers.begin(TableRig::at(0, 0));
        for (int frame = 0; frame < 100; ++frame) rig.table->update();  // at rest: no refresh counted
        rig.fingers.end(finger, TableRig::at(0, 0));
        EXPECT_EQ(rig.selected, (std::vector<int>{0}));
    }
    {
        TableRig rig(10);
        std::vector<Point> path{TableRig::at(0, 0)};
        for (int i = 0; i < 30; ++i) path.push_back(TableRig::at(0, 16 + i % 2));
        path.push_back(TableRig::at(0, 5));
        rig.stroke(path);
        EXPECT_GT(rig.table->tapDuration(), SKTable::kMaxTapRefreshes);
        EXPECT_TRUE(rig.selected.empty());
    }
}

TEST(SKTable, SidewaysDragReportsASwipeOnTheStartRowInsteadOfATap) {
    struct Case {
        std::vector<double> xs;
        int direction;
    };
    const Case cases[] = {
        {{40, 50}, 0},
        {{-40, -80}, 1},
        {{40, 80}, -1},
    };
    for (const Case& c : cases) {
        TableRig rig(5);
        rig.table->setSwipeHandler([&](int row, int direction) { rig.swipes.emplace_back(row, direction); });
        std::vector<Point> path{TableRig::at(0, -21)};
        for (double x : c.xs) path.push_back(TableRig::at(x, -19));
        rig.stroke(path);
        EXPECT_EQ(rig.swipes, (std::vector<std::pair<int, int>>{{1, c.direction}})) << c.xs.back();
        EXPECT_TRUE(rig.selected.empty());
        EXPECT_EQ(rig.table->scrollOffset(), 0);
        EXPECT_FALSE(rig.table->isDraggingX());
    }
}

TEST(SKTable, ScrollsAndSelectsThroughAListLongerThanTheView) {
    TableRig rig(0, false);
    rig.table->setTurbo(true);
    rig.addRows(20);  // rows at 39.5, 18.5, ..., −359.5; 320 points overhang
    EXPECT_EQ(rig.table->pageHeight(), 320);
    const auto& cells = rig.table->cells();
    EXPECT_TRUE(cells[5]->visible());
    EXPECT_TRUE(cells[5]->labelCreated());
    EXPECT_FALSE(cells[6]->visible());  // 86.5 from the centre: beyond 0.8 × 100
    EXPECT_FALSE(cells[6]->labelCreated());

    rig.table->gotoPosition(200);
    EXPECT_EQ(rig.table->scrollOffset(), 200);
    EXPECT_FALSE(cells[0]->visible());
    EXPECT_TRUE(cells[11]->visible());
    EXPECT_EQ(cells[11]->label().text(), "Row 11");
    rig.tap(TableRig::at(0, 0));  // row 11 now lies under the list's centre
    EXPECT_EQ(rig.selected, (std::vector<int>{11}));

    rig.table->gotoPosition(999);
    EXPECT_EQ(rig.table->scrollOffset(), 320);
    rig.table->gotoPosition(-5);
    EXPECT_EQ(rig.table->scrollOffset(), 0);

    rig.table->setSelectedIndex(15);
    rig.table->centerSelection(false);
    EXPECT_FLOAT_EQ(rig.table->scrollOffset(), 275.5);  // row 15 on the centre line
    EXPECT_TRUE(cells[15]->visible());
    rig.table->setSelectedIndex(19);
    rig.table->centerSelection(false);
    EXPECT_EQ(rig.table->scrollOffset(), 320);  // a non-centred list stays within its page
}

TEST(SKTable, ReleasedDragSettlesWithMomentumWithinThePage) {
    struct Case {
        int rows;
        float startOffset;
        double lastStep;
        float target;
    };
    const Case cases[] = {
        {20, 35, 5, 40},   // speed 2.5: too slow to carry on
        {20, 30, 10, 80},  // speed 5: 8 steps further
        {8, 30, 10, 68},   // the same, clamped to the page
    };
    for (const Case& c : cases) {
        TableRig rig(c.rows, false);
        rig.table->gotoPosition(c.startOffset);
        const uint64_t finger = rig.fingers.begin(TableRig::at(0, 0));
        rig.fingers.move(finger, TableRig::at(0, 20));  // starts the drag without a jump
        EXPECT_EQ(rig.table->scrollOffset(), c.startOffset);
        rig.fingers.move(finger, TableRig::at(0, 20 + c.lastStep));
        EXPECT_FLOAT_EQ(rig.table->scrollOffset(), 40);
        EXPECT_FLOAT_EQ(rig.table->speedY(), c.lastStep / 2);
        rig.fingers.end(finger, TableRig::at(0, 20 + c.lastStep));
        EXPECT_FALSE(rig.table->isDraggingY());
        rig.run(2.05);
        EXPECT_FLOAT_EQ(rig.table->scrollOffset(), c.target) << c.rows << " " << c.lastStep;
    }
}

TEST(SKTable, RowsFollowAtHalfSpeedBeyondTheEndAndSettleBack) {
    TableRig rig(20, false);
    const uint64_t finger = rig.fingers.begin(TableRig::at(0, 0));
    rig.fingers.move(finger, TableRig::at(0, -20));
    rig.fingers.move(finger, TableRig::at(0, -50));
    EXPECT_EQ(rig.table->scrollOffset(), -15);
    rig.fingers.end(finger, TableRig::at(0, -50));
    rig.run(0.5);
    EXPECT_LT(rig.table->scrollOffset(), 0);
    EXPECT_GT(rig.table->scrollOffset(), -15);
    rig.run(1.55);
    EXPECT_EQ(rig.table->scrollOffset(), 0);
    EXPECT_TRUE(rig.selected.empty());
}

TEST(SKTable, AnimatedCentringRunsOnceToTheSelectedRow) {
    TableRig rig(10);
    rig.table->setSelectedIndex(4);  // home y −84
    rig.table->centerSelection(true);
    EXPECT_EQ(rig.table->centeringSelectionTo(), 4);
    rig.run(0.15);
    const float halfway = rig.table->scrollOffset();
    EXPECT_GT(halfway, 42);  // eased out: past half the way at half the time
    EXPECT_LT(halfway, 84);
    rig.table->centerSelection(true);  // already heading there: not restarted
    rig.run(0.17);
    EXPECT_EQ(rig.table->scrollOffset(), 84);
    EXPECT_EQ(rig.table->centeringSelectionTo(), -1);

    rig.table->setCenterShift(10);
    rig.table->centerSelection(false);
    EXPECT_EQ(rig.table->scrollOffset(), 94);

    // Not while a drag is in progress.
    rig.table->setSelectedIndex(0);
    const uint64_t finger = rig.fingers.begin(TableRig::at(0, 0));
    rig.fingers.move(finger, TableRig::at(0, 20));
    rig.table->centerSelection(false);
    EXPECT_EQ(rig.table->scrollOffset(), 94);
    rig.fingers.end(finger, TableRig::at(0, 20));
}

TEST(SKTable, PopUpListWithFewRowsStaysCentredAndIgnoresDrags) {
    for (int rows : {3, 4}) {
        TableRig rig(rows, false, 84);
        rig.table->setCenterIfFew(true);
        rig.table->setSelectedIndex(0);
        rig.table->centerSelection(false);
        const uint64_t finger = rig.fingers.begin(TableRig::at(0, 0));
        rig.fingers.move(finger, TableRig::at(0, 20));
        rig.fingers.move(finger, TableRig::at(0, 40));
        if (rows == 3) {
            EXPECT_FLOAT_EQ(rig.table->scrollOffset(), -10.5);  // the middle row on the centre line
            EXPECT_FALSE(rig.table->isDraggingY());
        } else {
            EXPECT_FLOAT_EQ(rig.table->scrollOffset(), 10);  // 20 beyond a page of 0, at half speed
        }
        rig.fingers.end(finger, TableRig::at(0, 40));
    }
}

TEST(SKTable, EmptyListTakesTouchesAndDoesNothing) {
    TableRig rig(0);
    rig.table->setSwipeHandler([&](int row, int direction) { rig.swipes.emplace_back(row, direction); });
    rig.tap(TableRig::at(0, 0));
    EXPECT_TRUE(rig.claimed);
    rig.stroke({TableRig::at(0, 0), TableRig::at(0, 30), TableRig::at(0, 45)});
    rig.run(2.05);
    EXPECT_EQ(rig.table->scrollOffset(), 0);
    rig.stroke({TableRig::at(0, 0), TableRig::at(-40, 0), TableRig::at(-90, 0)});
    EXPECT_EQ(rig.swipes, (std::vector<std::pair<int, int>>{{-1, 1}}));

    rig.table->setSelectedIndex(0);
    EXPECT_EQ(rig.table->selectedIndex(), -1);
    rig.table->centerSelection(true);
    rig.table->gotoPosition(50);
    rig.table->addSeparator();
    rig.table->showButtonOnCell(0, "DEL");
    rig.table->hideCellButtons();
    rig.table->update();
    EXPECT_EQ(rig.table->scrollOffset(), 0);
    EXPECT_EQ(rig.table->showingButton(), -1);
    EXPECT_TRUE(rig.selected.empty());
}

TEST(SKTable, ActionButtonTapCallsItsHandlerAndEveryTouchEndClosesIt) {
    TableRig rig(5);
    rig.table->setCellButtonHandler(
        [&](const std::shared_ptr<SKCell>& cell) { rig.buttonTags.push_back(cell->tag()); });
    for (int missing : {-1, 5}) {
        rig.table->showButtonOnCell(missing, "DEL");
        EXPECT_EQ(rig.table->showingButton(), -1);
    }
    rig.table->showButtonOnCell(2, "DEL");
    rig.table->showButtonOnCell(1, "DEL");  // one row at a time
    EXPECT_EQ(rig.table->cells()[2]->button(), nullptr);
    EXPECT_EQ(rig.table->showingButton(), 1);
    rig.run(0.3);
    rig.tap(TableRig::at(90, -21));  // on row 1's button
    EXPECT_EQ(rig.buttonTags, (std::vector<int64_t>{101}));
    EXPECT_TRUE(rig.selected.empty());
    EXPECT_EQ(rig.table->showingButton(), -1);
    EXPECT_EQ(rig.table->cells()[1]->button(), nullptr);

    rig.table->showButtonOnCell(1, "DEL");
    rig.run(0.3);
    rig.tap(TableRig::at(-50, -21));  // row 1 beside its button: a plain selection
    EXPECT_EQ(rig.selected, (std::vector<int>{1}));
    EXPECT_EQ(rig.table->showingButton(), -1);
    EXPECT_EQ(rig.table->cells()[1]->button(), nullptr);
}

TEST(SKTable, ReleasingATouchEndsTheDragAndSettlesTheList) {
    TableRig rig(20, false);
    const uint64_t finger = rig.fingers.begin(TableRig::at(0, 0));
    rig.fingers.move(finger, TableRig::at(0, -20));
    rig.fingers.move(finger, TableRig::at(0, -50));
    rig.table->releaseTouch();
    EXPECT_FALSE(rig.table->isDraggingY());
    rig.fingers.end(finger, TableRig::at(0, -50));
    rig.run(2.05);
    EXPECT_EQ(rig.table->scrollOffset(), 0);
    rig.table->setSelectedIndex(10);
    rig.table->centerSelection(false);
    EXPECT_FLOAT_EQ(rig.table->scrollOffset(), 170.5);
}

// Drawing: the selection bar and rows show only inside the list.
using SKTableDrawing = test::GeneratedSheetTest;

TEST_F(SKTableDrawing, CropsRowsToTheListAndDrawsTheSelectionBar) {
    TableRig rig(0);
    rig.table->setSelectionColor(sg::Color{1, 0, 0, 1});
    rig.table->setBackColor(sg::Color::white());
    rig.addRows(5);
    rig.table->setSelectedIndex(2);  // list y −52.5..−31.5, cut off at −49.5
    sg::SceneRenderer renderer(rig.scene);
    renderer.render();
    const sg::Image& image = renderer.image();
    auto pixelAt = [&](Point scene) { return image.pixel(int(scene.x), int(300 - scene.y)); };
    const sg::Pixel bar = pixelAt(TableRig::at(60, -40));
    EXPECT_GT(bar.r, 240);
    EXPECT_LT(bar.g, 80);  // red bar over the white back
    EXPECT_EQ(pixelAt(TableRig::at(60, 45)), (sg::Pixel{255, 255, 255, 255}));
    EXPECT_EQ(pixelAt(TableRig::at(60, -51.5)), (sg::Pixel{0, 0, 0, 255}));  // below the list: the scene

    rig.table->setBackColor(sg::Color::clear());
    EXPECT_TRUE(rig.table->pad().isHidden());
}

}  // namespace
}  // namespace tonvaro
