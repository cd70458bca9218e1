#include "app/ui/widgets/TAVTable.h"

#include <algorithm>
#include <cmath>

#include "app/ui/widgets/AppDrawing.h"
#include "app/ui/widgets/AppTouch.h"
#include "panel/controls/CellLayout.h"
#include "platform/sg/Actions.h"
#include "platform/sg/DrawNode.h"

namespace tonvaro {

namespace {

constexpr double k3DHeight = 1.08;
constexpr double kBendReach = 0.75;
constexpr double kShadowWidth = 1;
constexpr double kGlideSeconds = 2, kCentreSeconds = 0.3, kSlideBackSeconds = 0.3;

}  // namespace

TAVTable::TAVTable(double width, double height, WidgetDevice device)
    : tableW_(width), tableH_(height), tablet_(device.tablet) {
    setChildOrigin(sg::ChildOrigin::ContentCorner);
    setRotationConvention(sg::RotationConvention::ClockwiseDegrees);
    textWidth_ = width - 10;
    const double W = width, H = height;
    clippingRegion_ = {-W / 2 - kShadowWidth, -H / 2, W + kShadowWidth, H};
    padShadow_ = app::tavSprite(this, "rounded.png", {3, -3}, {0.5, 0.5});
    pad_ = app::tavSprite(this, "rounded.png", {0, 0}, {0.5, 0.5});
    for (sg::Sprite* p : {padShadow_.get(), pad_.get()}) {
        p->setCenterRect({0.4, 0.4, 0.2, 0.2});
        p->setSliceScaling(sg::Sprite::SliceScaling::BySize);
        p->setHidden(true);
    }
    padShadow_->setColor(sg::Color::black());
    padShadow_->setAlpha(0.3);
    pad_->setAlpha(0.95);
    setOutlineWidth(outlineWidth_);
    clip_ = app::adopt(std::make_shared<sg::ClipNode>());
    addChild(clip_);
    const sg::Color grey = app::rgbaColor(170, 170, 170, 255);
    back1_ = app::adopt(std::make_shared<sg::GradientRect>(grey, sg::Color::white(), sg::Point{0, 1}, sg::Size{W, H / 2}));
    back1_->setPosition({-W / 2, 0});
    // The lower half reaches one point into the upper one: where the middle
    // falls between two pixels, two halves that only meet there leave a seam
    // through which whatever lies under the table shows (a neighbouring
    // list's selection, as a thin line through this list's middle row).
    back2_ = app::adopt(
        std::make_shared<sg::GradientRect>(grey, sg::Color::white(), sg::Point{0, -1}, sg::Size{W, H / 2 + 1}));
    back2_->setPosition({-W / 2, -H / 2});
    shadow_ = app::adopt(std::make_shared<sg::GradientRect>(app::rgbaColor(0, 0, 0, 180), app::rgbaColor(0, 0, 0, 0),
                                                           sg::Point{1, 0}, sg::Size{kShadowWidth, H}));
    shadow_->setAnchorPoint({1, 0.5});
    shadow_->setPosition({-W / 2, 0});
    shadow_->setHidden(true);
    celllayer_ = app::makeNode();
    corners_ = app::makeNode();
    struct Corner {
        sg::Point at, anchor;
        bool flipX, flipY;
    };
    for (const Corner& c : {Corner{{-W / 2, -H / 2}, {0.01, 0.01}, false, true},
                            Corner{{-W / 2, H / 2}, {0.01, 0.99}, false, false},
                            Corner{{W / 2, H / 2}, {0.99, 0.99}, true, false},
                            Corner{{W / 2, -H / 2}, {0.99, 0.01}, true, true}}) {
        auto corner = app::tavSprite(corners_.get(), "corner.png", c.at, c.anchor);
        corner->setFlipX(c.flipX);
        corner->setFlipY(c.flipY);
        corner->setColor(outlineColor_);
    }
    corners_->setHidden(true);
    for (auto node : {std::static_pointer_cast<sg::Node>(back1_), std::static_pointer_cast<sg::Node>(back2_),
                      std::static_pointer_cast<sg::Node>(shadow_), celllayer_, corners_})
        clip_->addChild(node);
}

// --- Rows ---

TAVCell& TAVTable::addCellWithText(const std::string& text, double height, int fontSize, uint64_t tag) {
    const double h = style3D ? height * k3DHeight : height;
    return addCell(std::make_shared<TAVCell>(text, fontName ? &*fontName : nullptr, fontSize, tableW_, turbo ? -h : h),
                   h, tag);
}

TAVCell& TAVTable::addCellWithText(const std::string& text, const std::string& subText, double height, int fontSize,
                                   uint64_t tag) {
    const double h = style3D ? height * k3DHeight : height;
    return addCell(std::make_shared<TAVCell>(text, subText, fontName ? &*fontName : nullptr, fontSize, tableW_, h),
                   h, tag);
}

TAVCell& TAVTable::addCell(std::shared_ptr<TAVCell> cell, double h, uint64_t tag) {
    cell->setAlignment(alignment);
    cell->setLeftMargin(leftMargin_);
    cell->setTextWidth(textWidth_);
    cell->tag = int64_t(tag);
    cell->setBlackIcon(blackIcon);
    cell->setTextColor(textColor);
    cell->setSelectionColor(selectionColor_);
    cell->setSelectionTextColor(selectedTextColor);
    if (cursorHeight_ > 0) cell->setCursorHeight(cursorHeight_ * (style3D ? k3DHeight : 1));
    cell->setFixedPosition({0, layout().homeY(h, currentY_)});
    celllayer_->addChild(cell);
    cells_.push_back(cell);
    everHadRows_ = true;
    currentY_ += h;
    pageHeight_ = layout().pageHeight(h, currentY_);
    updateCellVisibilities();
    return *cell;
}

void TAVTable::addSeparator() {
    if (!cells_.empty()) addSeparatorAfter(cellCount() - 1);
}

void TAVTable::addSeparatorAfter(int index) {
    TAVCell* cell = cellAtIndex(index);
    if (!cell) return;
    auto line = app::adopt(std::make_shared<sg::DrawNode>());
    line->drawSegment({-tableW_ / 2 + 0.5, -0.25}, {tableW_ / 2 - 1, -0.25}, 0.4, textColor);
    line->setAlpha(0.5);
    line->setPosition({0, -cell->cellH() / 2});
    cell->addChild(line);
}

void TAVTable::clear() {
    selectedIndex_ = -1;
    celllayer_->removeAllActions();
    celllayer_->removeAllChildren();
    cells_.clear();
    centeringSelectionTo_ = -1;
    currentY_ = pageHeight_ = 0;
    celllayer_->setPosition({0, centerShift});
    showingButton_ = -1;
}

TAVCell* TAVTable::cellAtIndex(int index) const {
    return index >= 0 && index < cellCount() ? cells_[size_t(index)].get() : nullptr;
}

uint64_t TAVTable::tagOfCell(int index) const {
    const TAVCell* cell = cellAtIndex(index);
    return cell ? uint64_t(cell->tag) : 0;
}

// --- Visibility and the 3D bend ---

void TAVTable::updateCellVisibilities() {
    scroll_.countRefresh();
    const double offset = scrollOffset();
    const list::ListLayout<double> rows = layout();
    for (auto& cell : cells_) {
        const sg::Point fixed = cell->fixedPosition();
        const double d = fixed.y + offset;
        if (!rows.rowShows(fixed.y, offset)) {
            cell->setHidden(true);
            continue;
        }
        cell->setHidden(false);
        cell->renderLabel();
        if (!style3D) continue;
        const double f = std::pow(d / (kBendReach * tableH_), 3);
        const double scaleY = 1 - std::fabs(0.9 * f);
        cell->setHidden(scaleY < 0);
        cell->setYScale(scaleY);
        cell->setPosition({fixed.x, fixed.y - 0.17 * f * tableH_});
        cell->setOpacity(std::clamp(1 - 1.2 * std::fabs(f), 0.0, 1.0));
    }
}

double TAVTable::drawnHeight(const TAVCell& cell) const { return cell.cellH() * std::fabs(cell.yScale()); }

// --- Selection and scrolling ---

void TAVTable::setSelectedIndex(int index) {
    const std::optional<int> picked =
        list::selectionByCode(index, cellCount(), [this](int row) { return cells_[size_t(row)]->enabled(); });
    if (!picked) return;
    selectedIndex_ = *picked;
    for (auto& cell : cells_) cell->setSelected(false);
    if (TAVCell* cell = cellAtIndex(selectedIndex_)) cell->setSelected(true);
}

void TAVTable::setScrollOffset(double offset) {
    celllayer_->setPosition({celllayer_->position().x, offset});
    updateCellVisibilities();
}

void TAVTable::gotoPosition(double offset) {
    if (!everHadRows_) return;
    celllayer_->removeAllActions();
    centeringSelectionTo_ = -1;
    const double clamped = std::clamp(offset, 0.0, pageHeight_);
    if (clamped != scrollOffset()) setScrollOffset(clamped);
}

double TAVTable::middleRowsOffset() const {
    return list::middleRowsOffset(cellCount(), [this](int row) { return cells_[size_t(row)]->fixedPosition().y; });
}

void TAVTable::centerSelection(bool animated) {
    using namespace sg::actions;
    const TAVCell* selected = selectedCell();
    if (!selected || scroll_.isDraggingX || scroll_.isDraggingY) return;
    if (animated && centeringSelectionTo_ >= 0 && centeringSelectionTo_ == selectedIndex_) return;
    centeringSelectionTo_ = animated ? selectedIndex_ : -1;
    celllayer_->removeAllActions();
    const double target = layout().centringTarget(centerShift, selected->fixedPosition().y, pageHeight_, cellCount(),
                                                  currentY_, [this] { return middleRowsOffset(); });
    if (target == scrollOffset()) return;
    if (!animated) {
        setScrollOffset(target);
        centeringSelectionTo_ = -1;
        return;
    }
    celllayer_->run(moveTo({celllayer_->position().x, target}, kCentreSeconds).withTiming(sg::timing::sineOut),
                    [this] {
                        centeringSelectionTo_ = -1;
                        updateCellVisibilities();
                    });
}

// --- Appearance ---

void TAVTable::setAlignment(uint8_t a) {
    alignment = a;
    for (auto& cell : cells_) cell->setAlignment(a);
}

void TAVTable::setLeftMargin(double margin) {
    if (margin == leftMargin_) return;
    leftMargin_ = margin;
    for (auto& cell : cells_) cell->setLeftMargin(margin);
}

void TAVTable::setTextWidth(double width) {
    if (width == textWidth_) return;
    textWidth_ = width;
    for (auto& cell : cells_) cell->setTextWidth(width);
}

void TAVTable::setCursorHeight(double height) {
    cursorHeight_ = height;
    for (auto& cell : cells_) cell->setCursorHeight(height);
}

void TAVTable::setSelectionColor(const sg::Color& color) {
    selectionColor_ = color;
    for (auto& cell : cells_) cell->setSelectionColor(color);
}

void TAVTable::setOutline(bool outline) {
    outline_ = outline;
    corners_->setHidden(!outline);
    pad_->setHidden(!outline);
    padShadow_->setHidden(!outline || !scissorsEnabled());
    setScissorsEnabled(outline);
}

void TAVTable::setOutlineColor(const sg::Color& color) {
    outlineColor_ = color;
    pad_->setColor(color);
    for (const auto& corner : corners_->children()) static_cast<sg::Sprite&>(*corner).setColor(color);
}

void TAVTable::setOutlineWidth(double width) {
    outlineWidth_ = width;
    const sg::Size size{tableW_ + 2 * width, tableH_ + 2 * width};
    pad_->setContentSize(size);
    padShadow_->setContentSize(size);
}

void TAVTable::setGradientColors(const sg::Color& lo, const sg::Color& hi) {
    back1_->setColors(lo, hi);
    back2_->setColors(lo, hi);
}

void TAVTable::setClippingRegion(const sg::Rect& region) {
    clippingRegion_ = region;
    if (scissorsEnabled()) clip_->setClipRectangle(region);
}

void TAVTable::setScissorsEnabled(bool on) {
    if (on)
        clip_->setClipRectangle(clippingRegion_);
    else
        clip_->setClipRectangle(std::nullopt);
    // The outline's drop shadow is drawn only with clipping on.
    padShadow_->setHidden(!(outline_ && on));
}

// Opacity multiplies down the scene graph: the list's own alpha carries it
// to every child and row, the pad drawn at 0.95 of it, its shadow at 0.3.
void TAVTable::setOpacity(double opacity) {
    setAlpha(opacity);
    pad_->setAlpha(0.95);
    padShadow_->setAlpha(0.3);
    updateCellVisibilities();
}

void TAVTable::disappearAndKill() {
    celllayer_->removeAllActions();
    removeFromParent();
}

// --- Row buttons ---

void TAVTable::showButtonOnCell(int index, const std::string& text) {
    TAVCell* cell = cellAtIndex(index);
    if (!cell) return;
    if (TAVCell* shown = cellAtIndex(showingButton_)) shown->hideButton();
    cell->showButton(text);
    showingButton_ = index;
}

void TAVTable::hideCellButtons() {
    if (showingButton_ == -1) return;
    for (auto& cell : cells_) cell->hideButton();
    showingButton_ = -1;
}

// --- Touches ---

bool TAVTable::touchBegan(const sg::Touch& touch) {
    if (!isVisibleInTree() || !enabled) return false;
    const sg::Point p = touch.locationIn(*this);
    if (std::fabs(p.x) > tableW_ / 2 || std::fabs(p.y) > tableH_ / 2) return false;
    tapStartWorld_ = touch.locationInScene();
    celllayer_->removeAllActions();
    centeringSelectionTo_ = -1;
    scroll_.begin(app::screenPoint(p), app::screenPoint(locationInParent(touch)), scrollOffset());
    xPos_ = position().x;
    return true;
}

sg::Point TAVTable::locationInParent(const sg::Touch& touch) const {
    return parent() ? touch.locationIn(*parent()) : touch.locationInScene();
}

void TAVTable::touchMoved(const sg::Touch& touch) {
    using Scroll = list::ListScroll<double>;
    if (!scroll_.tapDown) return;
    if (layout().ignoresVerticalDrags(bool(swipeHandler), currentY_)) return;
    const sg::Point inParent = locationInParent(touch);
    const Scroll::MoveStep step =
        scroll_.move(touch.locationIn(*this).y, app::screenPoint(inParent), scrollOffset(), pageHeight_);
    switch (step.move) {
        case Scroll::Move::SidewaysStarted: removeAllActions(); break;
        case Scroll::Move::Sideways: {
            removeAllActions();
            const double dx = inParent.x - scroll_.tapStartParent.x;
            if (dragXEnabled) setPosition({xPos_ + 200 * (1 / (1 + std::exp(-dx / 100)) - 0.5), position().y});
            break;
        }
        case Scroll::Move::Scrolls: setScrollOffset(step.offset); break;
        case Scroll::Move::Follows: break;
    }
}

void TAVTable::touchEnded(const sg::Touch& touch) {
    using namespace sg::actions;
    if (!scroll_.tapDown) return;
    const sg::Point p = touch.locationIn(*this);
    scroll_.tapDown = false;
    if (scroll_.isDraggingY && !scroll_.isDraggingX) {
        const double target = scroll_.settleTarget(scroll_.releaseAim(p.y), layout(), centerShift, pageHeight_,
                                                   cellCount(), currentY_, [this] { return middleRowsOffset(); });
        celllayer_->run(moveTo({celllayer_->position().x, target}, kGlideSeconds).withTiming(sg::timing::exponentialOut),
                        [this] { updateCellVisibilities(); });
    }
    scroll_.isDraggingY = false;
    const bool wasDraggingX = scroll_.isDraggingX;
    if (scroll_.isTap(app::screenPoint(p))) {
        for (int i = 0; i < cellCount(); ++i) {
            TAVCell& cell = *cells_[size_t(i)];
            if (!cell.enabled() || cell.isHidden()) continue;
            const sg::Point c = celllayer_->convertPointTo(cell.position(), *this);
            const double h = drawnHeight(cell);
            if (std::fabs(p.x - c.x) > cell.cellW() / 2 || std::fabs(p.y - c.y) > h / 2) continue;
            if (cell.showsButton()) {
                const sg::Point inCell = touch.locationIn(cell);
                if (inCell.x >= listcell::buttonLeftEdge(cell.cellW())) {
                    if (cellButtonHandler) cellButtonHandler(cell);
                    return;
                }
                hideCellButtons();
            }
            const int previous = selectedIndex_;
            if (TAVCell* old = cellAtIndex(previous)) old->setSelected(false);
            selectedIndex_ = i;
            cell.setSelected(true);
            if (i == previous && twiceSelectHandler)
                twiceSelectHandler(i);
            else if (selectHandler)
                selectHandler(i);
            break;
        }
    }
    if (showingButton_ >= 0) hideCellButtons();
    if (!wasDraggingX) return;
    scroll_.isDraggingX = false;
    const double dx = locationInParent(touch).x - scroll_.tapStartParent.x;
    if (swipeHandler) {
        int index = -1;
        for (int i = 0; i < cellCount(); ++i) {
            TAVCell& cell = *cells_[size_t(i)];
            if (!cell.enabled()) continue;
            const double y = cell.convertFromScene(tapStartWorld_).y;
            if (y + cell.cellH() / 2 >= 0 && y + cell.cellH() / 2 <= cell.cellH()) {
                index = i;
                break;
            }
        }
        const double threshold = tablet_ ? 35 : 50;
        swipeHandler(index, list::ListScroll<double>::swipeDirection(dx, threshold));
    } else if (dragXEnabled) {
        removeAllActions();
        run(moveTo({xPos_, position().y}, kSlideBackSeconds).withTiming(sg::timing::exponentialOut));
    }
}

void TAVTable::update() {
    if (celllayer_->hasActions() || scroll_.isDraggingY) updateCellVisibilities();
}

}  // namespace tonvaro
