#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tonvaro {

// The font of one of the two named label kinds of the panel's first page:
// "tpad" (the touch-pad captions) and "sect" (the section captions). The
// labels are centred horizontally; `anchorY` is their vertical anchor.
struct SkinLabelFont {
    const char* fontName;
    float fontSize;
    float anchorY;
};

// The font for a font style (an unknown style counts as style 0) and label
// name; none for a label of another name.
std::optional<SkinLabelFont> skinLabelFont(int32_t fontStyle, std::string_view labelName);

}  // namespace tonvaro
