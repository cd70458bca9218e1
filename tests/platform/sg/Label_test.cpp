/*
 * Checks which installed font a font name leads to, and how labels measure, squeeze and align
 * their text. The font checks go through Pango to the face it really loads, so the expected names
 * hold only where those fonts are installed. The label checks mostly compare measurements with
 * each other instead of fixed numbers.
 */
#include <string>

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include "platform/sg/FontTable.h"
#include "platform/sg/Label.h"
#include "platform/sg/TextContext.h"

namespace tonvaro::sg {
namespace {

// The installed face that fontconfig picks for an original font name.
std::string resolvedFace(const std::string& originalName) {
    PangoFontDescription* wanted = FontTable::describe(originalName, 12);
    PangoFont* font = pango_context_load_font(TextContext::shared().pango(), wanted);
    // The description was made for this call and is released here, as are the second description
    // and the loaded font further down.
    pango_font_description_free(wanted);
    PangoFontDescription* got = pango_font_describe(font);
    // The family name belongs to the description, so it is copied into the string before the
    // description is freed.
    std::string face = pango_font_description_get_family(got);
    int weight = pango_font_description_get_weight(got);
    // The heavier limits are tested first, and each takes in what lies between it and the next: a
    // semi-bold weight of 600 reads as Medium, and a regular 400 adds nothing to the name.
    face += weight >= PANGO_WEIGHT_BOLD ? " Bold" : weight >= PANGO_WEIGHT_MEDIUM ? " Medium"
          : weight <= PANGO_WEIGHT_LIGHT ? " Light" : "";
    if (pango_font_description_get_style(got) != PANGO_STYLE_NORMAL) face += " Italic";
    pango_font_description_free(got);
    g_object_unref(font);
    return face;
}

TEST(FontTable, EveryWidgetFontResolvesToAnInstalledStandIn) {
    // Several names may share a face. The last one is known to no one and shows the fallback.
    const std::pair<const char*, const char*> cases[] = {
        {"DINCondensed-Bold", "Roboto Condensed Bold"},
        {"RobotoCondensed-Regular", "Roboto Condensed"},
        {"RobotoCondensed-Bold", "Roboto Condensed Bold"},
        {"AvenirNextCondensed-Medium", "Roboto Condensed Medium"},
        {"Futura-CondensedMedium", "Roboto Condensed Medium"},
        {"HelveticaNeue", "Roboto"},
        {"HelveticaNeue-Light", "Roboto Light"},
        {"HelveticaNeue-Medium", "Roboto Medium"},
        {"HelveticaNeue-MediumItalic", "Roboto Medium Italic"},
        {"TitilliumWeb-SemiBold", "Roboto Medium"},
        {"TitilliumWeb-Regular", "Roboto"},
        {"ArialMT", "Liberation Sans"},
        {"Helvetica", "Liberation Sans"},
        {"Helvetica-Bold", "Liberation Sans Bold"},
        {"Helvetica-Oblique", "Liberation Sans Italic"},
        {"NoSuchFont-Regular", "DejaVu Sans"},
    };
    for (const auto& [name, face] : cases) EXPECT_EQ(resolvedFace(name), face) << name;
}

TEST(Label, MeasuresLinesCapHeightAndScalesWithTheFontSize) {
    Label narrow("iii", "HelveticaNeue", 10), wide("WWW", "HelveticaNeue", 10);
    EXPECT_GT(wide.textSize().width, 2 * narrow.textSize().width);

    Label one("Level", "DINCondensed-Bold", 10), two("Level\nPan", "DINCondensed-Bold", 10);
    EXPECT_EQ(one.lineCount(), 1);
    EXPECT_EQ(two.lineCount(), 2);
    // The height of two lines may differ from twice that of one by a tenth of a line.
    EXPECT_NEAR(two.textSize().height, 2 * one.textSize().height, 0.1 * one.textSize().height);
    EXPECT_GT(one.capHeight(), 6.5);  // capitals are about 0.7 of the size
    EXPECT_LT(one.capHeight(), 7.5);

    Label big("Level", "DINCondensed-Bold", 20);
    // Doubling the font size should double the width, with 2 % allowed for glyph advances that do
    // not scale exactly.
    EXPECT_NEAR(big.textSize().width, 2 * one.textSize().width, 0.02 * big.textSize().width);
    EXPECT_NEAR(big.capHeight(), 2 * one.capHeight(), 0.05);
}

TEST(Label, SqueezesOnlyTextWiderThanItsMaximum) {
    Label label("MASTER", "DINCondensed-Bold", 11);
    double width = label.textSize().width;
    // The natural width is read before any limit is set. Half of it as the maximum gives a squeeze
    // of 0.5, and the content box shrinks with it.
    label.setMaxWidth(width / 2);
    EXPECT_NEAR(label.squeeze(), 0.5, 1e-12);
    EXPECT_NEAR(label.contentSize().width, width / 2, 1e-9);
    // A wider maximum must bring the squeeze back to 1, so it is worked out from the natural width
    // and not from the squeezed one.
    label.setMaxWidth(width * 2);
    EXPECT_EQ(label.squeeze(), 1);
    EXPECT_NEAR(label.contentSize().width, width, 1e-9);
}

TEST(Label, AlignmentsPlaceTheBoxAroundTheOrigin) {
    using H = Label::HorizontalAlignment;
    using V = Label::VerticalAlignment;
    Label label("Tempo", "ArialMT", 12);
    // The size is taken once, before the loop, because alignment moves the box without resizing
    // it.
    Size s = label.contentSize();
    struct Case {
        H h;
        V v;
        double minX, maxY;
    };
    // With y pointing up, the largest y is the box's top edge above the origin. Top alignment puts
    // it at 0, so the text hangs below; Bottom puts it a full height up; Baseline leaves only the
    // part above the baseline there.
    const Case cases[] = {
        {H::Left, V::Baseline, 0, label.baseline()},
        {H::Center, V::Center, -s.width / 2, s.height / 2},
        {H::Right, V::Top, -s.width, 0},
        {H::Left, V::Bottom, 0, s.height},
    };
    for (const Case& k : cases) {
        label.setHorizontalAlignment(k.h);
        label.setVerticalAlignment(k.v);
        Rect r = label.contentRect();
        EXPECT_NEAR(r.minX(), k.minX, 1e-9);
        EXPECT_NEAR(r.maxY(), k.maxY, 1e-9);
        EXPECT_NEAR(r.size.height, s.height, 1e-9);
    }
    label.setChildOrigin(ChildOrigin::ContentCorner);
    EXPECT_EQ(label.contentRect().origin, (Point{0, 0}));
}

}  // namespace
}  // namespace tonvaro::sg
