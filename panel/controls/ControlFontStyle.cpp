/*
 * Looks up a control's caption font and sizes in a fixed table indexed by style.
 */
#include "panel/controls/ControlFontStyle.h"

#include <array>

namespace tonvaro {

std::optional<ControlFontStyle> controlFontStyle(int style) {
    static constexpr std::array<ControlFontStyle, 5> kStyles{{
        {"DINCondensed-Bold", 10, 11, 10},
        {"RobotoCondensed-Bold", 8, 9, 8},
        {"HelveticaNeue-Medium", 7, 8, 7},
        {"TitilliumWeb-SemiBold", 8, 9, 8},
        {"ArialMT", 7, 8, 7},
    }};
    // Checked before the cast, since a negative style would become a huge size_t index.
    if (style < 0 || style >= int(kStyles.size())) return std::nullopt;
    return kStyles[size_t(style)];
}

}  // namespace tonvaro
