/*
 * Maps a font name to a free face and builds a pango description from it. describe() takes the
 * face from faceFor(), adds a fallback family, then sets weight, style and size.
 */
#include "platform/sg/FontTable.h"

#include <array>
#include <string>
#include <utility>

namespace tonvaro::sg {

namespace {

// FontFace only views these names. They are string literals that live as long as the program, so a
// returned face stays valid.
constexpr std::string_view kRoboto = "Roboto";
constexpr std::string_view kRobotoCondensed = "Roboto Condensed";
constexpr std::string_view kLiberationSans = "Liberation Sans";
constexpr std::string_view kDejaVuSans = "DejaVu Sans";

// Helvetica and Arial have a metric twin in Liberation Sans; the Neue cut
// needs its light and medium weights, which Roboto has. The condensed
// display faces become Roboto Condensed.
constexpr std::array<std::pair<std::string_view, FontFace>, 18> kTable{{
    {"", {kRoboto}},
    {"Helvetica", {kLiberationSans}},
    {"Helvetica-Bold", {kLiberationSans, PANGO_WEIGHT_BOLD}},
    {"Helvetica-Oblique", {kLiberationSans, PANGO_WEIGHT_NORMAL, PANGO_STYLE_ITALIC}},
    {"HelveticaNeue", {kRoboto}},
    {"HelveticaNeue-Light", {kRoboto, PANGO_WEIGHT_LIGHT}},
    {"HelveticaNeue-Medium", {kRoboto, PANGO_WEIGHT_MEDIUM}},
    {"HelveticaNeue-MediumItalic", {kRoboto, PANGO_WEIGHT_MEDIUM, PANGO_STYLE_ITALIC}},
    {"HelveticaNeue-Bold", {kRoboto, PANGO_WEIGHT_BOLD}},
    {"ArialMT", {kLiberationSans}},
    {"Arial-BoldMT", {kLiberationSans, PANGO_WEIGHT_BOLD}},
    {"DINCondensed-Bold", {kRobotoCondensed, PANGO_WEIGHT_BOLD}},
    {"RobotoCondensed-Regular", {kRobotoCondensed}},
    {"RobotoCondensed-Bold", {kRobotoCondensed, PANGO_WEIGHT_BOLD}},
    {"TitilliumWeb-Regular", {kRoboto}},
    {"TitilliumWeb-SemiBold", {kRoboto, PANGO_WEIGHT_MEDIUM}},
    {"AvenirNextCondensed-Medium", {kRobotoCondensed, PANGO_WEIGHT_MEDIUM}},
    {"Futura-CondensedMedium", {kRobotoCondensed, PANGO_WEIGHT_MEDIUM}},
}};

}  // namespace

FontFace FontTable::faceFor(std::string_view originalName) {
    // Names must match exactly, case and hyphens included: "helvetica" does not find "Helvetica".
    for (const auto& [name, face] : kTable)
        if (name == originalName) return face;
    // The weight and style fall back to normal, so an unknown name ending in "-Bold" comes out
    // regular.
    return {kDejaVuSans};
}

PangoFontDescription* FontTable::describe(std::string_view originalName, double size) {
    FontFace face = faceFor(originalName);
    std::string families(face.family);
    // Pango reads a comma-separated list in order of preference, such as "Roboto,DejaVu Sans".
    // DejaVu Sans itself is not listed twice.
    if (face.family != kDejaVuSans) families += std::string(",") + std::string(kDejaVuSans);
    PangoFontDescription* description = pango_font_description_new();
    // Pango copies the string, so the local one may go out of scope.
    pango_font_description_set_family(description, families.c_str());
    pango_font_description_set_weight(description, face.weight);
    pango_font_description_set_style(description, face.style);
    // Pango counts in units of 1/1024, so size 12 becomes 12288. An absolute size is not scaled by
    // the font resolution.
    pango_font_description_set_absolute_size(description, size * PANGO_SCALE);
    return description;
}

}  // namespace tonvaro::sg
