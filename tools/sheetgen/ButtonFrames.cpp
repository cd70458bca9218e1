#include <optional>
#include <string>

#include "tools/sheetgen/Blur.h"
#include "tools/sheetgen/FrameFamilies.h"
#include "tools/sheetgen/Paint.h"

// Button faces. Four families by style, each face in the standard skin
// (moulded keys with bevels and soft shadows) and the alternative skin "-2"
// (flat keys with hairline edges):
//   A  glassy keys that let the panel (or a dark backing) show through; lit amber
//   B  dark keys with white captions; lit by an amber light strip
//   P  small dark keys; value bit 0 lights them amber, bit 1 adds a green dot
//   C  light transport keys with dark captions; lit warm, green (play), red (record)
namespace tonvaro::sheetgen {

namespace {

enum class Skin { Moulded, Flat };

struct KeyLook {
    Rgba top;
    Rgba bottom;
    Rgba edge;
    std::optional<Rgba> glow;       // light spilling around a lit key
    std::optional<Rgba> strip;      // light strip along the key's top
    std::optional<Rgba> dot;        // small indicator in the top-left corner
};

constexpr double kMargin = 2;

void bodyPath(cairo_t* cr, double w, double h, Skin skin) {
    double radius = skin == Skin::Moulded ? 3.2 : 2;
    roundedRectPath(cr, kMargin, kMargin - 0.5, w - 2 * kMargin, h - 2 * kMargin, radius);
}

void drawKey(const Canvas& canvas, double w, double h, Skin skin, const KeyLook& look) {
    cairo_t* cr = canvas.cr;
    if (skin == Skin::Moulded) {
        paintBlurred(canvas, 2, grey(0, 0.6), [&](cairo_t* mask) {
            cairo_translate(mask, 0, 1.2);
            bodyPath(mask, w, h, skin);
            cairo_fill(mask);
        });
    } else {
        cairo_save(cr);
        cairo_translate(cr, 0, 0.8);
        bodyPath(cr, w, h, skin);
        setSource(cr, grey(0, 0.35));
        cairo_fill(cr);
        cairo_restore(cr);
    }
    if (look.glow) {
        paintBlurred(canvas, 3, *look.glow, [&](cairo_t* mask) {
            bodyPath(mask, w, h, skin);
            cairo_fill(mask);
        });
    }

    bodyPath(cr, w, h, skin);
    if (skin == Skin::Moulded) {
        fillVertical(cr, kMargin, h - kMargin, look.top, look.bottom, true);
    } else {
        setSource(cr, look.top);
        cairo_fill_preserve(cr);
    }
    setSource(cr, look.edge);
    cairo_set_line_width(cr, skin == Skin::Moulded ? 0.7 : 0.5);
    cairo_stroke(cr);

    if (skin == Skin::Moulded) {
        strokeLine(cr, kMargin + 2.5, kMargin + 0.2, w - kMargin - 2.5, kMargin + 0.2, 0.5, grey(1, 0.45));
    }
    if (look.strip) {
        double y = skin == Skin::Moulded ? kMargin + 1.6 : h - kMargin - 2.2;
        paintBlurred(canvas, 1.6, look.strip->withAlpha(0.8), [&](cairo_t* mask) {
            strokeLine(mask, kMargin + 4, y, w - kMargin - 4, y, 1.6, kBlack);
        });
        strokeLine(cr, kMargin + 4, y, w - kMargin - 4, y, 1.1, *look.strip);
    }
    if (look.dot) {
        double x = kMargin + 3, y = kMargin + 2.5;
        paintBlurred(canvas, 1.6, look.dot->withAlpha(0.8), [&](cairo_t* mask) {
            circlePath(mask, x, y, 1.4);
            cairo_fill(mask);
        });
        circlePath(cr, x, y, 1.1);
        setSource(cr, *look.dot);
        cairo_fill(cr);
    }
}

constexpr Rgba kAmber = rgb8(255, 168, 48);
constexpr Rgba kAmberDeep = rgb8(228, 118, 24);
constexpr Rgba kGreen = rgb8(96, 236, 132);

KeyLook glassKey(int value, Skin skin) {
    if (value == 0) {
        return skin == Skin::Moulded ? KeyLook{grey(1, 0.42), grey(1, 0.16), grey(0, 0.55), {}, {}, {}}
                                     : KeyLook{grey(1, 0.28), {}, grey(1, 0.55), {}, {}, {}};
    }
    return skin == Skin::Moulded ? KeyLook{kAmber.withAlpha(0.95), kAmberDeep.withAlpha(0.95), grey(0, 0.5),
                                           kAmber.withAlpha(0.55), {}, {}}
                                 : KeyLook{kAmber.withAlpha(0.95), {}, rgb8(255, 220, 150), kAmber.withAlpha(0.4), {}, {}};
}

KeyLook darkKey(int value, Skin skin) {
    KeyLook look = skin == Skin::Moulded ? KeyLook{grey(0.27), grey(0.14), grey(0, 0.85), {}, {}, {}}
                                         : KeyLook{grey(0.19), {}, grey(1, 0.22), {}, {}, {}};
    if (value != 0) look.strip = kAmber;
    return look;
}

KeyLook smallKey(int value, Skin skin) {
    KeyLook look = skin == Skin::Moulded ? KeyLook{grey(0.26), grey(0.13), grey(0, 0.85), {}, {}, {}}
                                         : KeyLook{grey(0.19), {}, grey(1, 0.22), {}, {}, {}};
    if (value & 1) {
        look.top = kAmber;
        look.bottom = kAmberDeep;
        look.glow = kAmber.withAlpha(0.5);
    }
    if (value & 2) look.dot = kGreen;
    return look;
}

KeyLook transportKey(int value, Skin skin) {
    static constexpr Rgba lights[4][2] = {
        {grey(0.93), grey(0.70)},
        {rgb8(255, 242, 206), rgb8(250, 206, 120)},
        {rgb8(150, 244, 168), rgb8(66, 196, 98)},
        {rgb8(255, 122, 108), rgb8(214, 44, 40)},
    };
    KeyLook look{lights[value][0], lights[value][1], grey(0, 0.6), {}, {}, {}};
    if (skin == Skin::Flat) look.edge = grey(0, 0.3);
    if (value != 0) look.glow = lights[value][1].withAlpha(0.55);
    return look;
}

void addFamily(FrameList& frames, const std::string& family, int values, int width, int height,
               KeyLook (*lookFor)(int, Skin)) {
    for (int value = 0; value < values; ++value) {
        for (Skin skin : {Skin::Moulded, Skin::Flat}) {
            std::string name = family + std::to_string(value) + (skin == Skin::Flat ? "-2.png" : ".png");
            KeyLook look = lookFor(value, skin);
            frames.push_back({name, width, height, [=](const Canvas& c) { drawKey(c, width, height, skin, look); }});
        }
    }
}

}  // namespace

void addButtonFrames(FrameList& frames) {
    addFamily(frames, "buttonA", 2, 30, 18, glassKey);
    addFamily(frames, "buttonB", 2, 34, 18, darkKey);
    addFamily(frames, "buttonP", 4, 24, 16, smallKey);
    addFamily(frames, "buttonC", 4, 34, 20, transportKey);
}

}  // namespace tonvaro::sheetgen
