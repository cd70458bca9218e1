#pragma once

#include <optional>

namespace tonvaro {

// The caption font of the panel's controls for a font style 0..4.
struct ControlFontStyle {
    const char* fontName;
    float knobCaptionSize;
    float buttonCaptionSize;
    float buttonUpperCaptionSize;
};

// The font style's fonts; none for a style outside 0..4 (fonts stay as they are).
std::optional<ControlFontStyle> controlFontStyle(int style);

}  // namespace tonvaro
