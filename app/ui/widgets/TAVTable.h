#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/widgets/TAVCell.h"
#include "app/ui/widgets/WidgetDevice.h"
#include "panel/controls/ListLayout.h"
#include "panel/controls/ListScroll.h"
#include "panel/controls/ListSelection.h"
#include "platform/sg/ClipNode.h"
#include "platform/sg/Color.h"
#include "platform/sg/GradientRect.h"
#include "platform/sg/Node.h"
#include "platform/sg/Sprite.h"
#include "platform/sg/Touch.h"

namespace tonvaro {

// The app's scrolling list: rows (TAVCell) in one cell layer that scrolls
// vertically with the finger; a tap selects a row, a horizontal swipe and
// taps on row buttons are reported to handlers. Centred layout puts the
// selected row on the middle line; the 3D style bends rows away from it.
// Optionally a rounded outline with a drop shadow, rows clipped to the list.
class TAVTable : public sg::Node {
public:
    using IndexHandler = std::function<void(int)>;
    using SwipeHandler = std::function<void(int index, int direction)>;
    using CellHandler = std::function<void(TAVCell&)>;

    // The swipe threshold is 35 points on tablets, 50 on phones.
    TAVTable(double width, double height, WidgetDevice device = {});

    TAVCell& addCellWithText(const std::string& text, double height, int fontSize, uint64_t tag);
    TAVCell& addCellWithText(const std::string& text, const std::string& subText, double height, int fontSize,
                             uint64_t tag);
    void addSeparator();
    void addSeparatorAfter(int index);
    void clear();

    int cellCount() const { return int(cells_.size()); }
    const std::vector<std::shared_ptr<TAVCell>>& cells() const { return cells_; }
    TAVCell* cellAtIndex(int index) const;
    uint64_t tagOfCell(int index) const;
    TAVCell* selectedCell() const { return cellAtIndex(selectedIndex_); }
    sg::Node& celllayer() const { return *celllayer_; }

    int selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(int index);
    void centerSelection(bool animated);
    void gotoPosition(double offset);
    double scrollOffset() const { return celllayer_->position().y; }
    double pageHeight() const { return pageHeight_; }

    // Appearance.
    uint8_t alignment = 0;
    bool centered = true;
    bool centerIfFew = false;
    bool dragXEnabled = false;
    bool enabled = true;
    bool style3D = false;
    bool blackIcon = false;
    bool turbo = false;
    double centerShift = 0;
    sg::Color textColor = sg::Color::black(), selectedTextColor = sg::Color::white();
    std::optional<std::string> fontName;
    void setAlignment(uint8_t alignment);
    void setLeftMargin(double margin);
    void setTextWidth(double width);
    void setCursorHeight(double height);
    void setSelectionColor(const sg::Color& color);
    bool outline() const { return outline_; }
    void setOutline(bool outline);
    void setOutlineColor(const sg::Color& color);
    void setOutlineWidth(double width);
    void setGradientColors(const sg::Color& lo, const sg::Color& hi);
    void showShadow() { shadow_->setHidden(false); }
    bool scissorsEnabled() const { return clip_->clipRect() != nullptr; }
    void setScissorsEnabled(bool on);
    // The rectangle, in the list's space, the rows are clipped to while
    // clipping is on: the list and its shadow strip unless set.
    sg::Rect clippingRegion() const { return clippingRegion_; }
    void setClippingRegion(const sg::Rect& region);
    double opacity() const { return alpha(); }
    void setOpacity(double opacity);
    void disappearAndKill();

    IndexHandler selectHandler, twiceSelectHandler;
    SwipeHandler swipeHandler;
    CellHandler cellButtonHandler;

    bool touchBegan(const sg::Touch& touch);
    void touchMoved(const sg::Touch& touch);
    void touchEnded(const sg::Touch& touch);
    void releaseTouch() { scroll_.tapDown = false; }
    bool isDraggingX() const { return scroll_.isDraggingX; }
    bool isDraggingY() const { return scroll_.isDraggingY; }

    void showButtonOnCell(int index, const std::string& text);
    void hideCellButtons();
    // Per frame: row visibility while the rows move.
    void update();
    void updateCellVisibilities();

private:
    TAVCell& addCell(std::shared_ptr<TAVCell> cell, double height, uint64_t tag);
    list::ListLayout<double> layout() const { return {centered, centerIfFew, tableH_}; }
    double middleRowsOffset() const;
    sg::Point locationInParent(const sg::Touch& touch) const;
    void setScrollOffset(double offset);
    double drawnHeight(const TAVCell& cell) const;

    double tableW_, tableH_;
    bool tablet_;
    std::shared_ptr<sg::GradientRect> back1_, back2_, shadow_;
    std::shared_ptr<sg::ClipNode> clip_;
    std::shared_ptr<sg::Node> celllayer_, corners_;
    std::shared_ptr<sg::Sprite> pad_, padShadow_;
    std::vector<std::shared_ptr<TAVCell>> cells_;
    sg::Color selectionColor_ = sg::Color{0, 0, 1, 1}, outlineColor_ = sg::Color::black();
    double leftMargin_ = 10, textWidth_ = 0, cursorHeight_ = 0, outlineWidth_ = 3;
    bool outline_ = false;
    int selectedIndex_ = -1;
    int showingButton_ = -1;
    int centeringSelectionTo_ = -1;
    bool everHadRows_ = false;
    double currentY_ = 0, pageHeight_ = 0;
    sg::Rect clippingRegion_;
    // The touch. The app's list follows the finger in whole points and
    // settles within its exact bounds.
    list::ListScroll<double> scroll_{{.wholeDragOffsets = true, .wholeSettleBounds = false}};
    double xPos_ = 0;
    sg::Point tapStartWorld_;
};

}  // namespace tonvaro
