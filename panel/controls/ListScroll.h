#pragma once

#include <algorithm>
#include <cmath>

#include "panel/ScreenPoint.h"
#include "panel/controls/ListLayout.h"

namespace tonvaro::list {

// What both panels' scrolling lists decide alike about the finger they
// follow, once its points are in the list's space (and its parent's): a
// sideways drag starts after 35 points across, a vertical one after 15
// points up or down; the vertical drag moves the rows with rubber-band
// ends, and its release settles them with momentum; a short, short-lived
// touch is a tap; a long sideways drag is a swipe. The list applies the
// offsets, animations and row look-ups itself. `Real` is the precision the
// build scrolls in (ListLayout). Main thread only.
template <class Real>
class ListScroll {
public:
    // Where the two builds' lists differ, each as its panel asks.
    struct Rules {
        // The rows follow the finger in whole points (the app's list).
        bool wholeDragOffsets = false;
        // A top-aligned list settles within whole-point bounds, its
        // centred rows at a whole point (the plug-in's list).
        bool wholeSettleBounds = false;
    };

    enum class Move {
        Follows,          // the touch is followed; nothing moves
        SidewaysStarted,  // this move started the sideways drag
        Sideways,         // a move of the sideways drag
        Scrolls,          // the rows move to `offset`
    };
    struct MoveStep {
        Move move = Move::Follows;
        Real offset = 0;
    };

    // A touch that lasts longer than this many refreshes, or ends farther
    // than kTapSlop from where it began, is no tap.
    static constexpr int kMaxTapRefreshes = 24;
    static constexpr double kTapSlop = 20;
    static constexpr double kSwipeStart = 35;
    static constexpr double kDragStart = 15;
    // Settling carries on this many move steps at the last speed; slower
    // releases settle where they are.
    static constexpr Real kMomentum = 8;
    static constexpr Real kSlowSpeed = 3;

    explicit ListScroll(Rules rules) : rules_(rules) {}

    bool tapDown = false;
    int tapDuration = 0;     // visibility refreshes counted while the touch is down
    bool touchesMoved = false;  // the vertical drag has been set up
    Real offsetY = 0;        // touch y minus scroll offset at the start of the vertical drag
    Real lastY = 0;          // touch y at the previous move
    Real speedY = 0;         // smoothed vertical speed, points per move event
    bool isDraggingX = false, isDraggingY = false;
    ScreenPoint tapStart;        // where the touch began, in the list's space
    ScreenPoint tapStartParent;  // and in the parent's (moved by ±35 when a sideways drag starts)

    // The touch is taken at `inList` (`inParent`) with the rows, caught by
    // the list, at `scrollOffset`.
    void begin(ScreenPoint inList, ScreenPoint inParent, Real scrollOffset) {
        tapStart = inList;
        tapStartParent = inParent;
        tapDuration = 0;
        tapDown = true;
        isDraggingY = false;
        isDraggingX = false;
        offsetY = Real(inList.y) - scrollOffset;
        lastY = Real(inList.y);
        speedY = 0;
        touchesMoved = false;
    }

    // A move of the followed touch to `y` in the list (`inParent`), with the
    // rows at `scrollOffset` in a range of `pageHeight`.
    MoveStep move(Real y, ScreenPoint inParent, Real scrollOffset, Real pageHeight) {
        if (!isDraggingX && !isDraggingY) {
            const double dx = inParent.x - tapStartParent.x;
            if (std::fabs(dx) > kSwipeStart) {
                // The sideways drag counts from the threshold.
                tapStartParent.x += dx > 0 ? kSwipeStart : -kSwipeStart;
                isDraggingX = true;
                return {Move::SidewaysStarted};
            }
            if (std::fabs(inParent.y - tapStartParent.y) <= kDragStart) return {};
            isDraggingY = true;
        }
        if (isDraggingX) return {Move::Sideways};
        if (!touchesMoved) {
            // Measured from here, so the rows do not jump by the drag threshold.
            touchesMoved = true;
            offsetY = y - scrollOffset;
            lastY = y;
            speedY = 0;
        }
        const Real offset = followed(y - offsetY, pageHeight);
        speedY = (y - lastY + speedY) / 2;
        lastY = y;
        return {Move::Scrolls, offset};
    }

    // Whether the touch ending at `inList` is a tap.
    bool isTap(ScreenPoint inList) const {
        return tapDuration <= kMaxTapRefreshes &&
               std::hypot(inList.x - tapStart.x, inList.y - tapStart.y) < kTapSlop && !isDraggingX;
    }
    // A visibility refresh while the touch is down.
    void countRefresh() {
        if (tapDown) ++tapDuration;
    }

    // The offset a vertical drag released at `y` in the list aims at before
    // the list's bounds: on by the momentum, a slow release where it is.
    double releaseAim(double y) {
        if (std::fabs(speedY) < kSlowSpeed) speedY = 0;
        return y - double(offsetY) + double(kMomentum * speedY);
    }

    // Where rows aimed at `aim` settle: within the list's bounds, and for a
    // top-aligned list whose few rows stay centred, at the offset
    // `middle()` gives.
    template <class Middle>
    double settleTarget(double aim, const ListLayout<Real>& layout, Real centerShift, Real pageHeight, int rows,
                        Real currentY, Middle middle) const {
        const double target = std::trunc(aim);
        if (layout.centered)
            return std::clamp(target, std::trunc(double(centerShift)),
                              std::trunc(double(Real(centerShift + pageHeight))));
        const double top = rules_.wholeSettleBounds ? std::trunc(double(pageHeight)) : double(pageHeight);
        if (!layout.centresRows(rows, currentY)) return std::clamp(target, 0.0, top);
        return rules_.wholeSettleBounds ? std::trunc(middle()) : middle();
    }

    // The direction a sideways drag that ended `dx` from its (moved) start
    // reports: 1 to the left, -1 to the right, 0 short of `threshold`.
    static int swipeDirection(double dx, double threshold) {
        return dx < -threshold ? 1 : (dx > threshold ? -1 : 0);
    }

private:
    // Beyond either end the rows follow the finger at half speed.
    Real followed(Real raw, Real pageHeight) const {
        if (rules_.wholeDragOffsets) {
            Real offset = std::trunc(raw);
            if (offset < 0) offset = std::trunc(raw - offset / 2);
            if (offset > pageHeight) offset = std::trunc(raw - (offset - pageHeight) / 2);
            return offset;
        }
        if (raw < 0) return raw / 2;
        if (raw > pageHeight) return pageHeight + (raw - pageHeight) / 2;
        return raw;
    }

    Rules rules_;
};

}  // namespace tonvaro::list
