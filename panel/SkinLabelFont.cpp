/*
 * Picks the font, size and vertical anchor of two named labels from a constant table with one row
 * per font style.
 */
#include "panel/SkinLabelFont.h"

#include <array>
#include <cstddef>

namespace tonvaro {

namespace {

struct StyleFonts {
    SkinLabelFont tpad, sect;
};

// The row index is the style number, so inserting a row renumbers the styles after it.
constexpr std::array<StyleFonts, 5> kStyles{{
    {{"DINCondensed-Bold", 10, 0.5f}, {"DINCondensed-Bold", 11, 0.5f}},
    {{"RobotoCondensed-Bold", 9, 0.4f}, {"RobotoCondensed-Regular", 9, 0.4f}},
    {{"HelveticaNeue-Medium", 8, 0.35f}, {"HelveticaNeue", 8, 0.4f}},
    {{"TitilliumWeb-SemiBold", 9, 0.4f}, {"TitilliumWeb-SemiBold", 8, 0.4f}},
    {{"ArialMT", 8, 0.4f}, {"HelveticaNeue-Light", 10, 0.4f}},
}};

}  // namespace

std::optional<SkinLabelFont> skinLabelFont(int32_t fontStyle, std::string_view labelName) {
    // The array index is unchecked, so styles such as -1 and 5 are sent to row 0 first.
    const StyleFonts& fonts = kStyles[fontStyle >= 0 && fontStyle < int32_t(kStyles.size()) ? std::size_t(fontStyle) : 0];
    if (labelName == "tpad") return fonts.tpad;
    if (labelName == "sect") return fonts.sect;
    return std::nullopt;
}

}  // namespace tonvaro
