#pragma once

namespace tonvaro::listcell {

// Where both panels' list rows put their parts, free of drawing: texts
// squeezed into the text width, the icon beside the text, and the action
// button that slides in from the right edge (a quarter of the row wide) with
// the text making way for it. A row's origin is its centre; `cellW` is its
// width.

inline constexpr double kIconGap = 6;       // points between an icon and its text
inline constexpr double kButtonShare = 0.26;  // of the row's width

// The x scale that squeezes a text `width` wide into `textWidth`: texts are
// squeezed, never wrapped or cut.
inline double squeezedXScale(double width, double textWidth) {
    return width > textWidth && width > 0 ? textWidth / width : 1;
}

// The text's x at `leftMargin`, with the button out and without it.
inline double labelXWithButton(double leftMargin, double cellW) { return leftMargin - 0.55 * cellW; }
inline double labelX(double leftMargin, double cellW) { return leftMargin - 0.5 * cellW; }

// The icon's x before a centred text `labelWidth` wide starting at `left`,
// and before a left-aligned text at `labelX`, for an icon `iconWidth` wide.
inline double iconXBeforeCentredText(double left, double labelWidth, double iconWidth) {
    return left - labelWidth / 2 - kIconGap - iconWidth / 2;
}
inline double iconXBeforeText(double labelX, double iconWidth) { return labelX - kIconGap - iconWidth / 2; }

// The button's right edge slides from just outside the row (x cellW) to
// flush with the row's right edge.
inline double buttonHiddenX(double cellW) { return cellW; }
inline double buttonShownX(double cellW) { return cellW / 2; }
// The left edge of the shown button, in the row's space.
inline double buttonLeftEdge(double cellW) { return cellW / 2 - kButtonShare * cellW; }

}  // namespace tonvaro::listcell
