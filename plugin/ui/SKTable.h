#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sg/ClipNode.h"
#include "platform/sg/Color.h"
#include "platform/sg/Node.h"
#include "panel/controls/ListLayout.h"
#include "panel/controls/ListScroll.h"
#include "panel/controls/ListSelection.h"
#include "platform/sg/Shape.h"
#include "plugin/ui/TAVTouch.h"

namespace tonvaro {

class SKCell;
class TAVSprite;

// The scrolling, selectable list: rows (SKCell) that are dragged up and down
// with momentum and rubber-band ends, tapped to select, tapped again to
// confirm and swiped sideways. The list's origin is its centre. Rows sit in
// `celllayer`, whose y position is the scroll offset (positive moves the rows
// up), inside a crop node that shows them only within the list. The owner
// feeds it touches and calls update() once per frame.
class SKTable : public sg::Node {
public:
    using RowHandler = std::function<void(int row)>;
    using SwipeHandler = std::function<void(int row, int direction)>;
    using CellHandler = std::function<void(const std::shared_ptr<SKCell>& cell)>;

    SKTable(float width, float height);
    static std::shared_ptr<SKTable> tableWithWidth(float width, float height);

    void addCellWithText(std::string text, float height, int fontSize, uint64_t tag);
    void addCellWithText(std::string text, std::string subText, float height, int fontSize, uint64_t tag);
    // A half-point line along the last row's bottom edge.
    void addSeparator();
    // Removes all rows and stops scrolling.
    void clear();

    const std::vector<std::shared_ptr<SKCell>>& cells() const { return cells_; }
    std::shared_ptr<SKCell> selectedCell() const;
    sg::Node& celllayer() const { return *celllayer_; }
    sg::ClipNode& cropnode() const { return *cropnode_; }
    sg::Shape& pad() const { return *pad_; }

    int selectedIndex() const { return selectedIndex_; }
    // Selects a row without calling a handler or scrolling; a disabled row is
    // refused, an index out of range clears the selection.
    void setSelectedIndex(int index);
    // Brings the selected row to the centring line (non-centred lists: into view).
    void centerSelection(bool animated);
    // Scrolls to an offset within 0..page_height.
    void gotoPosition(float offset);
    // Per-frame step: refreshes row visibilities while the rows move.
    void update();
    // Hides rows far from view and builds deferred labels of rows near it.
    void updateCellVisibilities();

    // Touch protocol: began and moved answer whether the list takes or
    // follows the touch.
    bool touchBegan(const TAVTouch& touch);
    bool touchMoved(const TAVTouch& touch);
    void touchEnded(const TAVTouch& touch);
    // Forgets the followed touch (the screen changed under it).
    void releaseTouch();

    void showButtonOnCell(int row, const std::string& label);
    void hideCellButtons();
    // Stops all animations and removes the list from its parent.
    void disappearAndKill();
    // A visible colour shows the background (and with it the outline).
    void setBackColor(const sg::Color& color);

    // Settings.
    bool centered() const { return layout_.centered; }
    void setCentered(bool centered) { layout_.centered = centered; }
    bool centerIfFew() const { return layout_.centerIfFew; }
    void setCenterIfFew(bool value) { layout_.centerIfFew = value; }
    float centerShift() const { return centerShift_; }
    void setCenterShift(float shift) { centerShift_ = shift; }
    int64_t alignment() const { return alignment_; }
    void setAlignment(int64_t alignment);
    float leftMargin() const { return leftMargin_; }
    void setLeftMargin(float margin);
    float textWidth() const { return textWidth_; }
    void setTextWidth(float width);
    const std::string& fontName() const { return fontName_; }
    void setFontName(std::string name) { fontName_ = std::move(name); }
    sg::Color textColor() const { return textColor_; }
    void setTextColor(const sg::Color& color) { textColor_ = color; }
    sg::Color selectedTextColor() const { return selectedTextColor_; }
    void setSelectedTextColor(const sg::Color& color) { selectedTextColor_ = color; }
    sg::Color selectionColor() const { return selectionColor_; }
    void setSelectionColor(const sg::Color& color);
    bool outline() const { return outline_; }
    void setOutline(bool outline);
    float outlineWidth() const { return outlineWidth_; }
    void setOutlineWidth(float width);
    sg::Color outlineColor() const { return outlineColor_; }
    void setOutlineColor(const sg::Color& color);
    bool turbo() const { return turbo_; }
    void setTurbo(bool turbo) { turbo_ = turbo; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool visible() const { return !isHidden(); }
    void setVisible(bool visible) { setHidden(!visible); }

    void setSelectHandler(RowHandler handler) { selectHandler_ = std::move(handler); }
    void setTwiceSelectHandler(RowHandler handler) { twiceSelectHandler_ = std::move(handler); }
    void setSwipeHandler(SwipeHandler handler) { swipeHandler_ = std::move(handler); }
    void setCellButtonHandler(CellHandler handler) { cellButtonHandler_ = std::move(handler); }

    // State, readable.
    float tableW() const { return tableW_; }
    float tableH() const { return tableH_; }
    int cellCount() const { return cellCount_; }
    float currentY() const { return current_y_; }
    float pageHeight() const { return page_height_; }
    int centeringSelectionTo() const { return centeringSelectionTo_; }
    int showingButton() const { return showingButton_; }
    bool tapDown() const { return scroll_.tapDown; }
    int tapDuration() const { return scroll_.tapDuration; }
    float speedY() const { return scroll_.speedY; }
    bool isDraggingX() const { return scroll_.isDraggingX; }
    bool isDraggingY() const { return scroll_.isDraggingY; }
    // The scroll offset: the cell layer's y position.
    float scrollOffset() const;

    using Scroll = list::ListScroll<float>;
    static constexpr int kMaxTapRefreshes = Scroll::kMaxTapRefreshes;
    static constexpr double kTapSlop = Scroll::kTapSlop;
    static constexpr double kSwipeStart = Scroll::kSwipeStart;
    static constexpr double kDragStart = Scroll::kDragStart;

private:
    void addCell(const std::shared_ptr<SKCell>& cell, float height, uint64_t tag);
    void setScrollOffset(double offset);
    double middleRowsOffset() const;
    double settleTarget(double aim) const;
    void settleTo(double target);
    void tapAt(sg::Point inList);
    void selectTapped(int row);
    void reportSwipe(const TAVTouch& touch);
    sg::Point locationInParent(const TAVTouch& touch) const;
    bool follows(const TAVTouch& touch) const { return scroll_.tapDown && touch.hash() == tapHash_; }

    float tableW_;
    float tableH_;
    list::ListLayout<float> layout_;
    std::shared_ptr<sg::Node> celllayer_;
    std::shared_ptr<sg::ClipNode> cropnode_;
    std::shared_ptr<sg::Shape> pad_;
    std::vector<std::shared_ptr<SKCell>> cells_;
    int cellCount_ = 0;
    float current_y_ = 0;
    float page_height_ = 0;
    int selectedIndex_ = -1;
    int centeringSelectionTo_ = -1;
    int showingButton_ = -1;
    // The plug-in's list follows the finger in fractions of a point and
    // settles within whole-point bounds.
    Scroll scroll_{{.wholeDragOffsets = false, .wholeSettleBounds = true}};
    uint64_t tapHash_ = 0;

    float centerShift_ = 0;
    int64_t alignment_ = 0;
    float leftMargin_ = 10;
    float textWidth_;
    std::string fontName_;
    sg::Color textColor_ = sg::Color::white();
    sg::Color selectedTextColor_ = sg::Color::white();
    sg::Color selectionColor_{0, 0, 1, 1};
    bool outline_ = false;
    float outlineWidth_ = 3;
    sg::Color outlineColor_ = sg::Color::black();
    bool turbo_ = false;
    bool enabled_ = true;
    RowHandler selectHandler_;
    RowHandler twiceSelectHandler_;
    SwipeHandler swipeHandler_;
    CellHandler cellButtonHandler_;
};

}  // namespace tonvaro
