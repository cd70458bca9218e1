/*
 * Shows a list of rows that scrolls under a finger and reports taps and swipes. All rows sit in
 * celllayer_, and scrolling moves that layer, not the rows. Rows are appended downwards, and the
 * running totals current_y_, page_height_ and cellCount_ feed layout_ and scroll_, which work out
 * places, limits and drags. A touch passes through touchBegan, touchMoved and touchEnded, the last
 * of which calls the handlers; releaseTouch ends it without them. Moving the layer must be
 * followed by a refresh of which rows show, done at once or by update() during an animation.
 */
#include "plugin/ui/SKTable.h"

#include <algorithm>
#include <cmath>

#include "platform/sg/Actions.h"
#include "platform/sg/Path.h"
#include "platform/sg/Timing.h"
#include "plugin/ui/SKCell.h"
#include "plugin/ui/TAVDrawing.h"
#include "plugin/ui/TAVEasing.h"
#include "plugin/ui/TAVSprite.h"

namespace tonvaro {

namespace {

constexpr double kCentringTime = 0.3;
constexpr double kSettleTime = 2;
constexpr float kOutlineOnWidth = 4;

}  // namespace

SKTable::SKTable(float width, float height) : tableW_(width), tableH_(height), textWidth_(width - 10) {
    // Set before any row is added, since the layout works out rows and scroll limits from this
    // height.
    layout_.tableH = height;
    pad_ = std::make_shared<sg::Shape>(sg::Path::roundedRect({-width / 2.0, -height / 2.0, width, height}, 1));
    pad_->setFillColor(sg::Color::white());
    pad_->setStrokeColor(sg::Color::black());
    pad_->setLineWidth(0);
    pad_->setAntialiased(false);
    // Stays hidden until setBackColor() gets a colour with some alpha. The outline is the stroke
    // of this same shape, so it appears only along with the back.
    pad_->setHidden(true);
    addChild(pad_);

    // The crop mask is a (w − 1) × (h − 1) block centred on the origin: a
    // plain clip rectangle shows exactly that.
    cropnode_ = std::make_shared<sg::ClipNode>();
    cropnode_->setClipRectangle(sg::Rect{-(width - 1) / 2.0, -(height - 1) / 2.0, width - 1.0, height - 1.0});
    addChild(cropnode_);
    celllayer_ = std::make_shared<sg::Node>();
    celllayer_->setZPosition(20);
    cropnode_->addChild(celllayer_);
}

std::shared_ptr<SKTable> SKTable::tableWithWidth(float width, float height) {
    return std::make_shared<SKTable>(width, height);
}

// The offset is the layer's own y position and is stored nowhere else, so an animation of the
// layer changes it directly.
float SKTable::scrollOffset() const { return static_cast<float>(celllayer_->position().y); }

void SKTable::setScrollOffset(double offset) { celllayer_->setPosition({celllayer_->position().x, offset}); }

// Rows

void SKTable::addCellWithText(std::string text, float height, int fontSize, uint64_t tag) {
    // The sign of the height handed to the cell carries the turbo setting, while the list's own
    // sums need the positive value.
    const float h = std::fabs(height);
    addCell(SKCell::cellWithText(std::move(text), fontName_, fontSize, tableW_, turbo_ ? -h : h), h, tag);
}

void SKTable::addCellWithText(std::string text, std::string subText, float height, int fontSize, uint64_t tag) {
    const float h = std::fabs(height);
    addCell(SKCell::cellWithText(std::move(text), std::move(subText), fontName_, fontSize, tableW_, turbo_ ? -h : h),
            h, tag);
}

// Gives the new row the list's settings as they are now, which is why the setters below both store
// a value and pass it to the rows already there.
void SKTable::addCell(const std::shared_ptr<SKCell>& cell, float height, uint64_t tag) {
    cell->setAlignment(alignment_);
    cell->setLeftMargin(leftMargin_);
    cell->setTextWidth(textWidth_);
    cell->setTag(static_cast<int64_t>(tag));
    cell->setBlackIcon(false);
    cell->setTextColor(textColor_);
    cell->setSelectionColor(selectionColor_);
    cell->setSelectionTextColor(selectedTextColor_);
    // The place is worked out from the total height of the rows before this one, so current_y_ may
    // grow only afterwards.
    cell->setFixedPosition({0, layout_.homeY(height, current_y_)});
    celllayer_->addChild(cell);
    cells_.push_back(cell);
    ++cellCount_;
    current_y_ += height;
    // Uses the total that already includes the new row, together with that row's height.
    page_height_ = layout_.pageHeight(height, current_y_);
    updateCellVisibilities();
}

void SKTable::addSeparator() {
    if (cells_.empty()) return;
    SKCell& last = *cells_.back();
    // The line is placed in the last row's own space, along its lower edge, so it scrolls and
    // hides with that row.
    auto line = tavRect(&last, textColor_, {-tableW_ / 2.0 + 0.5, -last.cellH() / 2.0}, {0, 0}, {tableW_, 0.5});
    line->setOpacity(0.5);
}

// Empties the list but keeps its settings, such as colours and margins, for the rows added next.
void SKTable::clear() {
    selectedIndex_ = -1;
    // A scroll still running would go on moving the layer after it has been put back to its start
    // below.
    celllayer_->removeAllActions();
    celllayer_->removeAllChildren();
    cells_.clear();
    centeringSelectionTo_ = -1;
    cellCount_ = 0;
    current_y_ = 0;
    page_height_ = 0;
    celllayer_->setPosition({0, centerShift_});
    showingButton_ = -1;
}

std::shared_ptr<SKCell> SKTable::selectedCell() const {
    if (selectedIndex_ < 0 || selectedIndex_ >= cellCount_) return nullptr;
    return cells_[selectedIndex_];
}

// Visibility

void SKTable::updateCellVisibilities() {
    scroll_.countRefresh();
    const float offset = scrollOffset();
    for (const auto& cell : cells_) {
        // Rows outside the window are hidden and their labels left unrendered until they come into
        // view, so a long list costs little to fill.
        const bool shows = layout_.rowShows(cell->fixedPosition().y, offset);
        cell->setHidden(!shows);
        if (shows) cell->renderLabel();
    }
}

void SKTable::update() {
    // A resting list needs no work: rows can come into view only while an action or a finger moves
    // the layer.
    if (celllayer_->hasActions() || scroll_.isDraggingY) updateCellVisibilities();
}

// Selection and scrolling by code

void SKTable::setSelectedIndex(int index) {
    // Selecting by code calls no handler, unlike a tap. With no result the old selection stays,
    // and a negative result clears it.
    const std::optional<int> picked =
        list::selectionByCode(index, cellCount_, [this](int row) { return cells_[row]->enabled(); });
    if (!picked) return;
    selectedIndex_ = *picked;
    for (const auto& cell : cells_) cell->setSelected(false);
    if (selectedIndex_ >= 0) cells_[selectedIndex_]->setSelected(true);
}

double SKTable::middleRowsOffset() const {
    return list::middleRowsOffset(cellCount_, [this](int row) { return cells_[row]->fixedPosition().y; });
}

void SKTable::centerSelection(bool animated) {
    // A list under the finger is not centred, or it would be pulled away from the drag.
    if (selectedIndex_ < 0 || scroll_.isDraggingX || scroll_.isDraggingY) return;
    // Repeated animated calls for the same row let the running slide finish instead of starting it
    // over.
    if (animated && centeringSelectionTo_ == selectedIndex_) return;
    centeringSelectionTo_ = animated ? selectedIndex_ : -1;
    celllayer_->removeAllActions();

    const float target = layout_.centringTarget(centerShift_, cells_[selectedIndex_]->fixedPosition().y, page_height_,
                                                cellCount_, current_y_, [this] { return middleRowsOffset(); });
    if (scrollOffset() == target) return;

    if (!animated) {
        setScrollOffset(target);
        updateCellVisibilities();
        centeringSelectionTo_ = -1;
        return;
    }
    // The slide may outlast the list, so its completion holds only a weak pointer and does nothing
    // once the list is gone.
    std::weak_ptr<sg::Node> weak = weak_from_this();
    celllayer_->run(
        sg::actions::moveTo({celllayer_->position().x, target}, kCentringTime).withTiming(sg::timing::sineOut),
        [weak] {
            if (auto self = std::static_pointer_cast<SKTable>(weak.lock())) {
                self->centeringSelectionTo_ = -1;
                // Once the slide is over, update() sees no action any more, so the rows at the
                // final position are refreshed here.
                self->updateCellVisibilities();
            }
        });
}

void SKTable::gotoPosition(float offset) {
    celllayer_->removeAllActions();
    centeringSelectionTo_ = -1;
    // Keeps a remembered offset within the present rows: with a page height of 200, 350 becomes
    // 200.
    const float p = std::clamp(offset, 0.0f, page_height_);
    if (p == scrollOffset()) return;
    setScrollOffset(p);
    updateCellVisibilities();
}

// Touches

sg::Point SKTable::locationInParent(const TAVTouch& touch) const {
    // Sideways movement is measured in the parent's space, which stays still if the list itself is
    // shifted. A list without a parent uses the window instead.
    return parent() ? touch.locationInNode(*parent()) : touch.locationInWindow();
}

bool SKTable::touchBegan(const TAVTouch& touch) {
    // tapDown refuses a second finger until the first has ended or been released.
    if (!isVisibleInTree() || !enabled_ || scroll_.tapDown) return false;
    const sg::Point p = touch.locationInNode(*this);
    if (!sg::Rect(-tableW_ / 2.0, -tableH_ / 2.0, tableW_, tableH_).contains(p)) return false;
    tapHash_ = touch.hash();
    celllayer_->removeAllActions();  // catches a moving list
    centeringSelectionTo_ = -1;
    scroll_.begin(screenPoint(p), screenPoint(locationInParent(touch)), scrollOffset());
    return true;
}

bool SKTable::touchMoved(const TAVTouch& touch) {
    if (!follows(touch)) return false;
    // The touch is still claimed when vertical drags are ignored, so its end can count as a tap.
    if (layout_.ignoresVerticalDrags(bool(swipeHandler_), current_y_)) return true;
    const float y = static_cast<float>(touch.locationInNode(*this).y);
    const Scroll::MoveStep step = scroll_.move(y, screenPoint(locationInParent(touch)), scrollOffset(), page_height_);
    switch (step.move) {
        // A sideways drag stops any action moving the list as a whole; the rows stay where they
        // are.
        case Scroll::Move::SidewaysStarted: removeAllActions(); break;
        case Scroll::Move::Scrolls:
            setScrollOffset(step.offset);
            updateCellVisibilities();
            break;
        case Scroll::Move::Follows:
        case Scroll::Move::Sideways: break;  // the swipe is decided when the touch ends
    }
    return true;
}

double SKTable::settleTarget(double aim) const {
    return scroll_.settleTarget(aim, layout_, centerShift_, page_height_, cellCount_, current_y_,
                                [this] { return middleRowsOffset(); });
}

// Glides the layer to rest over kSettleTime. update() refreshes the rows while it moves, and the
// completion does so a last time, again through a weak pointer.
void SKTable::settleTo(double target) {
    std::weak_ptr<sg::Node> weak = weak_from_this();
    celllayer_->run(
        sg::actions::moveTo({celllayer_->position().x, target}, kSettleTime).withTiming(tavExponentialEaseOut),
        [weak] {
            if (auto self = std::static_pointer_cast<SKTable>(weak.lock())) self->updateCellVisibilities();
        });
}

void SKTable::touchEnded(const TAVTouch& touch) {
    if (!follows(touch)) return;
    // A handler may drop the owner's last reference to the list.
    auto keepAlive = shared_from_this();
    const sg::Point p = touch.locationInNode(*this);
    // Lowered before any handler runs, so the list is already ready for its next touch.
    scroll_.tapDown = false;

    // Only a purely vertical drag glides on. The aim comes from the release position, and
    // settleTarget() turns it into a resting offset.
    if (scroll_.isDraggingY && !scroll_.isDraggingX) settleTo(settleTarget(scroll_.releaseAim(p.y)));
    scroll_.isDraggingY = false;

    if (scroll_.isTap(screenPoint(p))) tapAt(p);

    // Placed after tapAt(), which must still find the button under the finger, and before
    // reportSwipe(), whose handler can then show a new button that stays.
    if (showingButton_ >= 0) hideCellButtons();

    if (scroll_.isDraggingX) {
        // Cleared ahead of the handler, because centerSelection() does nothing while a drag is
        // marked.
        scroll_.isDraggingX = false;
        if (swipeHandler_) reportSwipe(touch);
    }
}

void SKTable::tapAt(sg::Point inList) {
    // Row boxes are given in the layer's space, so converting the point takes the scroll offset
    // into account.
    const sg::Point inLayer = celllayer_->convertPoint(inList, *this);
    for (int row = 0; row < cellCount_; ++row) {
        std::shared_ptr<SKCell> cell = cells_[row];
        if (!cell->enabled() || !cell->boundingBox().contains(inLayer)) continue;
        if (const TAVSprite* button = cell->button()) {
            const sg::Point inCell = cell->convertPoint(inList, *this);
            const sg::Size size = button->contentSize();
            const sg::Point corner = button->position();  // anchored at its lower right
            // The anchor is the lower right corner, so a 40 × 20 button at (100, -10) covers x
            // from 60 to 100 and y from -10 to 10.
            if (sg::Rect(corner.x - size.width, corner.y, size.width, size.height).contains(inCell)) {
                if (cellButtonHandler_) cellButtonHandler_(cell);
                return;
            }
            // A tap on the row beside its button hides the button and still selects the row.
            hideCellButtons();
        }
        selectTapped(row);
        return;
    }
}

// A second tap on the selected row goes to twiceSelectHandler_, or to selectHandler_ when the
// former is not set. The new selection is stored before either runs, so a handler that asks for it
// gets this row.
void SKTable::selectTapped(int row) {
    const bool wasSelected = row == selectedIndex_;
    if (selectedIndex_ >= 0 && selectedIndex_ < cellCount_) cells_[selectedIndex_]->setSelected(false);
    selectedIndex_ = row;
    cells_[row]->setSelected(true);
    if (wasSelected && twiceSelectHandler_)
        twiceSelectHandler_(row);
    else if (selectHandler_)
        selectHandler_(row);
}

// Looks for the row where the touch began, not where it ended, and passes -1 when no enabled row
// lies there.
void SKTable::reportSwipe(const TAVTouch& touch) {
    const double dx = locationInParent(touch).x - scroll_.tapStartParent.x;
    const int direction = Scroll::swipeDirection(dx, kSwipeStart);
    int swiped = -1;
    for (int row = 0; row < cellCount_; ++row) {
        const SKCell& cell = *cells_[row];
        if (!cell.enabled()) continue;
        // Half the height moves the origin from the row's middle to its lower edge: in a row 30
        // high, a point 5 above the middle becomes 20, within 0 to 30.
        const double y = cell.convertPoint(sgPoint(scroll_.tapStart), *this).y + cell.cellH() / 2;
        if (y >= 0 && y <= cell.cellH()) {
            swiped = row;
            break;
        }
    }
    swipeHandler_(swiped, direction);
}

// Calls no tap or swipe handler.
void SKTable::releaseTouch() {
    if (!scroll_.tapDown) return;
    scroll_.tapDown = false;
    // A drag ends with its touch: an overhanging list settles back without
    // momentum, and centring works again at once.
    if (scroll_.isDraggingY) settleTo(settleTarget(scrollOffset()));
    scroll_.isDraggingY = false;
    scroll_.isDraggingX = false;
}

// Action buttons

void SKTable::showButtonOnCell(int row, const std::string& label) {
    if (row < 0 || row >= cellCount_) return;
    // Only one row has a button at a time, so the earlier one goes before the new one appears.
    if (showingButton_ >= 0 && showingButton_ < cellCount_) cells_[showingButton_]->hideButton();
    cells_[row]->showButton(label);
    showingButton_ = row;
}

void SKTable::hideCellButtons() {
    if (showingButton_ == -1) return;
    // Clears the buttons of all rows, not just the remembered one, and is skipped entirely when
    // none is recorded.
    for (const auto& cell : cells_) cell->hideButton();
    showingButton_ = -1;
}

void SKTable::disappearAndKill() {
    celllayer_->removeAllActions();
    removeAllActions();
    removeFromParent();  // may end this list's life: nothing follows
}

// Settings applied to all rows

void SKTable::setAlignment(int64_t alignment) {
    alignment_ = alignment;
    for (const auto& cell : cells_) cell->setAlignment(alignment);
}

void SKTable::setLeftMargin(float margin) {
    // An unchanged margin is not passed on, which spares the rows needless work.
    if (margin == leftMargin_) return;
    leftMargin_ = margin;
    for (const auto& cell : cells_) cell->setLeftMargin(margin);
}

void SKTable::setTextWidth(float width) {
    if (width == textWidth_) return;
    textWidth_ = width;
    for (const auto& cell : cells_) cell->setTextWidth(width);
}

void SKTable::setSelectionColor(const sg::Color& color) {
    selectionColor_ = color;
    for (const auto& cell : cells_) cell->setSelectionColor(color);
}

void SKTable::setOutline(bool outline) {
    outline_ = outline;
    // Both this and setOutlineWidth() write the same line width, so whichever is called last
    // decides: switching the outline on gives 4 even after another width was set.
    pad_->setLineWidth(outline ? kOutlineOnWidth : 0);
}

void SKTable::setOutlineWidth(float width) {
    outlineWidth_ = width;
    pad_->setLineWidth(width);
}

void SKTable::setOutlineColor(const sg::Color& color) {
    outlineColor_ = color;
    pad_->setStrokeColor(color);
}

void SKTable::setBackColor(const sg::Color& color) {
    // A colour without alpha hides the pad altogether, and with it the outline.
    const bool shows = color.a != 0;
    pad_->setFillColor(shows ? color : color.withAlpha(0));
    pad_->setHidden(!shows);
}

}  // namespace tonvaro
