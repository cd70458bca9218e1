#pragma once

#include <optional>
#include <string>

#include "platform/sg/Color.h"

namespace tonvaro {

// How a build draws its in-window alerts: each front panel keeps its own
// colours, fonts and line weights; the layout and the handling of touches
// and keys are the same for both.
struct AlertStyle {
    double backdropAlpha;  // of the black veil over the whole window
    sg::Color box, boxEdge;
    double boxRadius;
    sg::Color text, buttonText, destructive;
    sg::Color rule;     // above each button and between two side by side
    double ruleWidth;
    sg::Color field;
    std::optional<sg::Color> fieldEdge;  // none: the field has no outline
    double fieldRadius;
    std::string boldFont, regularFont;
    double titleSize, messageSize, fieldTextSize, buttonSize;
};

}  // namespace tonvaro
