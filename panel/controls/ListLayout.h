#pragma once

#include <algorithm>
#include <cmath>

namespace tonvaro::list {

// Where both panels' scrolling lists put their rows, free of drawing. A
// list's origin is its centre; its scroll offset is the cell layer's y
// (positive moves the rows up). `Real` is the precision each build lays out
// in (the plug-in's list in single, the app's in double precision), so that
// both keep their exact positions.
template <class Real>
struct ListLayout {
    bool centered = true;     // rows laid out from the centre line down
    bool centerIfFew = false;  // a top-aligned list whose rows fit keeps them centred
    Real tableH = 0;

    // Rows "fit" when they are shorter than the list by this much.
    static constexpr Real kFitMargin = 6;
    // Rows farther than this many list heights from the centre are hidden.
    static constexpr Real kVisibleBand = Real(0.8);

    // The home y of a row `height` tall added below rows `currentY` tall:
    // centred lists put the first row on the centre line, others its top on
    // the list's top edge.
    Real homeY(Real height, Real currentY) const {
        return centered ? -currentY : tableH / 2 - height / 2 - currentY;
    }
    // The scroll range after a row `height` tall made the rows `currentY`
    // tall: the offset of the last row (centred), else the overhang.
    Real pageHeight(Real height, Real currentY) const {
        return centered ? std::max(Real(0), currentY - height) : std::max(Real(0), currentY - tableH);
    }
    bool rowsFit(Real currentY) const { return std::fabs(currentY) < tableH - kFitMargin; }
    // A top-aligned list with centerIfFew whose rows fit ignores vertical
    // drags unless it reports swipes.
    bool ignoresVerticalDrags(bool reportsSwipes, Real currentY) const {
        return !reportsSwipes && centerIfFew && !centered && rowsFit(currentY);
    }
    // Whether the rows of such a list (at least two) sit centred instead.
    bool centresRows(int rows, Real currentY) const {
        return !centered && centerIfFew && rowsFit(currentY) && rows >= 2;
    }
    // The offset that brings a row at home y `rowY` to the centring line
    // `centerShift`; a top-aligned list stays within its range, or with few
    // rows centred at the offset `middle()` gives.
    template <class Middle>
    Real centringTarget(Real centerShift, double rowY, Real pageHeight, int rows, Real currentY, Middle middle) const {
        const Real target = centerShift - Real(rowY);
        if (centered) return target;
        if (centresRows(rows, currentY)) return Real(middle());
        return std::clamp(target, Real(0), pageHeight);
    }
    // A row at home y `rowY` shows at scroll offset `offset`.
    bool rowShows(double rowY, Real offset) const {
        return !(std::fabs(rowY + offset) > kVisibleBand * tableH);
    }
};

// The offset that puts the middle of `rows` rows on the centre line, from the
// home y of the row at an index.
template <class HomeY>
double middleRowsOffset(int rows, HomeY homeY) {
    if (rows % 2 == 1) return -homeY(rows / 2);
    return -(homeY(rows / 2 - 1) + homeY(rows / 2)) / 2;
}

}  // namespace tonvaro::list
