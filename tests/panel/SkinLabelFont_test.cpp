/*
 * Checks the label font chosen from a style number and a label name, against a table of expected
 * names, sizes and anchors. Two label names are tried for each of the five styles, and two unknown
 * styles cover the fallback.
 */
#include "panel/SkinLabelFont.h"

#include <gtest/gtest.h>

#include <string>


namespace tonvaro {
namespace {

TEST(SkinLabelFontTest, FontByStyleAndLabelName) {
    struct Case {
        int style;
        const char* name;
        const char* font;
        float size, anchorY;
    };
    const Case cases[] = {
        {0, "tpad", "DINCondensed-Bold", 10, 0.5f},      {0, "sect", "DINCondensed-Bold", 11, 0.5f},
        {1, "tpad", "RobotoCondensed-Bold", 9, 0.4f},    {1, "sect", "RobotoCondensed-Regular", 9, 0.4f},
        {2, "tpad", "HelveticaNeue-Medium", 8, 0.35f},   {2, "sect", "HelveticaNeue", 8, 0.4f},
        {3, "tpad", "TitilliumWeb-SemiBold", 9, 0.4f},   {3, "sect", "TitilliumWeb-SemiBold", 8, 0.4f},
        {4, "tpad", "ArialMT", 8, 0.4f},                 {4, "sect", "HelveticaNeue-Light", 10, 0.4f},
        // Unknown styles fall back to style 0.
        {7, "tpad", "DINCondensed-Bold", 10, 0.5f},      {-1, "sect", "DINCondensed-Bold", 11, 0.5f},
    };
    for (const Case& c : cases) {
        const auto font = skinLabelFont(c.style, c.name);
        // Ends the test on an empty result, since the next lines dereference it.
        ASSERT_TRUE(font) << c.style << c.name;
        // Wrapped in a string so that the text is compared, not the pointers.
        EXPECT_EQ(std::string(font->fontName), c.font) << c.style << c.name;
        EXPECT_EQ(font->fontSize, c.size) << c.style << c.name;
        EXPECT_EQ(font->anchorY, c.anchorY) << c.style << c.name;
    }
    // A known style does not help an unknown label name: the result is empty.
    EXPECT_FALSE(skinLabelFont(1, "other"));
}

}  // namespace
}  // namespace tonvaro
