/*
 * Composes small icons from vector paths laid out around a node's origin, with y pointing up. Two
 * helpers add a stroked or a filled shape to a parent, the drawing functions combine them, and the
 * public functions return a new node on each call, so callers may scale or tint one without
 * touching another. Shapes start out mostly white; tint later walks a finished node and swaps the
 * colour while keeping each part's opacity, and so treats a fully clear fill or stroke as absent.
 */
#include "app/ui/settings/SettingsGlyphs.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/sg/Label.h"
#include "platform/sg/Path.h"
#include "platform/sg/Shape.h"

namespace tonvaro::settings_glyphs {
namespace {

using sg::Point;

constexpr double kPi = std::numbers::pi;
const sg::Color kWhite = sg::Color::white();

// The parent keeps the shape; the return value is for callers that want to style it further. Round
// caps lengthen each open line by half its width at both ends.
std::shared_ptr<sg::Shape> stroked(sg::Node& parent, sg::Path path, double width) {
    auto shape = std::make_shared<sg::Shape>(std::move(path));
    sg::ShapeStyle style;
    style.stroke = kWhite;
    style.lineWidth = width;
    style.lineCap = CAIRO_LINE_CAP_ROUND;
    style.lineJoin = CAIRO_LINE_JOIN_ROUND;
    shape->setStyle(style);
    parent.addChild(shape);
    return shape;
}

// The stroke is cleared on purpose: tintShape passes over parts with zero alpha, so a filled shape
// gains no outline when it is coloured. A caller that wants an outline sets it afterwards, as lamp
// and valueButton do.
std::shared_ptr<sg::Shape> filled(sg::Node& parent, sg::Path path, const sg::Color& color = kWhite) {
    auto shape = std::make_shared<sg::Shape>(std::move(path));
    shape->setFillColor(color);
    shape->setStrokeColor(sg::Color::clear());
    parent.addChild(shape);
    return shape;
}

// A cog: eight teeth around a ring.
void drawGeneral(sg::Node& icon) {
    for (int tooth = 0; tooth < 8; ++tooth) {
        const double a = tooth * kPi / 4;
        // Teeth stand 45 degrees apart; tooth 2 runs from (0, 7.5) to (0, 10.5). The ring of
        // radius 6.5 and width 2.4 reaches out to 7.7, so each tooth starts inside it and no gap
        // shows.
        stroked(icon, sg::Path::segment({7.5 * std::cos(a), 7.5 * std::sin(a)}, {10.5 * std::cos(a), 10.5 * std::sin(a)}),
                3.2);
    }
    stroked(icon, sg::Path::circle({0, 0}, 6.5), 2.4);
    stroked(icon, sg::Path::circle({0, 0}, 2.2), 1.6);
}

// A loudspeaker with two sound waves.
void drawAudio(sg::Node& icon) {
    filled(icon, sg::Path::polyline({{-10, -3.5}, {-5, -3.5}, {1, -9}, {1, 9}, {-5, 3.5}, {-10, 3.5}}, true));
    // Both waves are centred on the cone's front edge at x = 1 and open 45 degrees up and down.
    stroked(icon, sg::Path::arc({1, 0}, 5, -kPi / 4, kPi / 4, false), 1.8);
    stroked(icon, sg::Path::arc({1, 0}, 9.5, -kPi / 4, kPi / 4, false), 1.8);
}

// A five-pin round connector.
void drawMidi(sg::Node& icon) {
    stroked(icon, sg::Path::circle({0, 0}, 10), 2);
    for (double degrees : {180.0, 135.0, 90.0, 45.0, 0.0}) {
        const double a = degrees * kPi / 180;
        // The pins sit on a half circle of radius 6 lowered by 1, so the middle one, at 90
        // degrees, lands on (0, 5).
        filled(icon, sg::Path::circle({6 * std::cos(a), 6 * std::sin(a) - 1}, 1.5));
    }
    filled(icon, sg::Path::rect({-1.6, -10, 3.2, 2.5}));
}

// Three overlapping paint dots.
void drawColors(sg::Node& icon) {
    // The opacities differ so that the dots can still be told apart once tint has given them one
    // colour.
    filled(icon, sg::Path::circle({-4, 3}, 5.2), kWhite.withAlpha(0.85));
    filled(icon, sg::Path::circle({4, 3}, 5.2), kWhite.withAlpha(0.6));
    filled(icon, sg::Path::circle({0, -4}, 5.2), kWhite.withAlpha(0.4));
}

// A tray with an arrow leaving it.
void drawExport(sg::Node& icon) {
    stroked(icon, sg::Path::polyline({{-9, -1}, {-9, -9}, {9, -9}, {9, -1}}, false), 2);
    stroked(icon, sg::Path::segment({0, -5}, {0, 9}), 2);
    stroked(icon, sg::Path::polyline({{-4.5, 4.5}, {0, 9}, {4.5, 4.5}}, false), 2);
}

// The new colour's own alpha is ignored and the part's old one is kept. Tinting can therefore be
// repeated without the shape fading.
void tintShape(sg::Shape& shape, const sg::Color& color) {
    sg::ShapeStyle style = shape.style();
    if (style.fill.a > 0) style.fill = color.withAlpha(style.fill.a);
    if (style.stroke.a > 0) style.stroke = color.withAlpha(style.stroke.a);
    shape.setStyle(style);
}

}  // namespace

// Any number outside 0 to 3, negative ones included, gets the export icon.
std::shared_ptr<sg::Node> tabIcon(int tab) {
    auto icon = std::make_shared<sg::Node>();
    switch (tab) {
        case 0: drawGeneral(*icon); break;
        case 1: drawAudio(*icon); break;
        case 2: drawMidi(*icon); break;
        case 3: drawColors(*icon); break;
        default: drawExport(*icon); break;
    }
    return icon;
}

std::shared_ptr<sg::Node> closeArrow() {
    auto node = std::make_shared<sg::Node>();
    stroked(*node, sg::Path::polyline({{-3, 6}, {3, 0}, {-3, -6}}, false), 2);
    return node;
}

std::shared_ptr<sg::Node> backCross() {
    auto node = std::make_shared<sg::Node>();
    stroked(*node, sg::Path::segment({-4.5, -4.5}, {4.5, 4.5}), 2);
    stroked(*node, sg::Path::segment({-4.5, 4.5}, {4.5, -4.5}), 2);
    return node;
}

std::shared_ptr<sg::Node> stepArrow(bool right) {
    auto node = std::make_shared<sg::Node>();
    // The sign mirrors the triangle: its tip is at x = 3 for right and x = -3 for left.
    const double s = right ? 1 : -1;
    filled(*node, sg::Path::polyline({{-2.5 * s, 4}, {3 * s, 0}, {-2.5 * s, -4}}, true));
    return node;
}

// The glow is added before the body so that it lies beneath it. The lamp carries its own colours;
// running tint on it would give the glow, body and highlight one hue and lose the green or red.
std::shared_ptr<sg::Node> lamp(bool lit) {
    auto node = std::make_shared<sg::Node>();
    if (lit) filled(*node, sg::Path::circle({0, 0}, 5.5), sg::Color::rgb8(60, 255, 90, 70));
    auto body = filled(*node, sg::Path::circle({0, 0}, 3.6), lit ? sg::Color::rgb8(90, 255, 110) : sg::Color::rgb8(120, 20, 20));
    body->setStrokeColor(sg::Color::black().withAlpha(0.6));
    body->setLineWidth(0.8);
    filled(*node, sg::Path::circle({-1.1, 1.1}, 1.1), kWhite.withAlpha(lit ? 0.8 : 0.3));
    return node;
}

// A corner radius of half the height makes the ends round. The face is drawn around the origin,
// and the content size with a centred anchor describes the same rectangle to code that asks the
// node for its bounds.
std::shared_ptr<sg::Node> valueButton(sg::Size size) {
    auto node = std::make_shared<sg::Node>();
    const sg::Rect box{-size.width / 2, -size.height / 2, size.width, size.height};
    auto face = filled(*node, sg::Path::roundedRect(box, size.height / 2), kWhite.withAlpha(0.22));
    face->setStrokeColor(kWhite);
    face->setLineWidth(1.2);
    node->setContentSize(size);
    node->setAnchorPoint({0.5, 0.5});
    return node;
}

// Works through the whole tree below the node, but skips child labels and everything under them,
// so text keeps its colour and the caller sets it separately, as SettingsPage::colorIcons does.
void tint(sg::Node& node, const sg::Color& color) {
    if (auto* shape = dynamic_cast<sg::Shape*>(&node)) tintShape(*shape, color);
    for (const auto& child : node.children()) {
        if (dynamic_cast<sg::Label*>(child.get()) == nullptr) tint(*child, color);
    }
}

}  // namespace tonvaro::settings_glyphs
