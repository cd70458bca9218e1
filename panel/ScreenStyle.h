#pragma once

#include <optional>

namespace tonvaro {

// The screen's style: fonts by skin font style, colours from the screen hue,
// the value pop-up's size and the ease-out curve of its slides.

struct ScreenRGB {
    float r = 0, g = 0, b = 0;  // 0..1
    bool operator==(const ScreenRGB&) const = default;
};

// Hue in degrees (wrapping), saturation and value 0..1.
ScreenRGB hsvToRGB(float hue, float saturation, float value);

struct ScreenColors {
    ScreenRGB text;           // texts, selections, progress line
    ScreenRGB bar;            // top and bottom bars
    ScreenRGB barShifted;     // the bars while SHIFT is shown; song editor buttons
    ScreenRGB stepHighlight;  // the selected steps of the step editor
};
// From the screen hue (degrees) and saturation (0..100) settings.
ScreenColors screenColors(int hue, int saturation);

// The colours the screen starts with, before a skin is applied.
ScreenColors initialScreenColors();

struct ScreenFont {
    const char* name;
    int size;  // the base size T the labels are sized from
    // The vertical anchors that sit each font's glyphs alike in the title,
    // the part line and the master effect's line.
    double titleAnchorY = 1, partAnchorY = 0, mfxAnchorY = 0;
};
// Styles 0..4; none for other styles (the current font stays).
std::optional<ScreenFont> screenFont(int style);

// The label sizes relative to T.
struct ScreenFontSizes {
    int mfx, partInfo, title, part, pattern, song, message, stepLabel;
};
ScreenFontSizes screenFontSizes(int baseSize);

// The value pop-up is high enough for four rows and at most seven.
float valueTableHeight(int valueCount);

// The part info's vertical squeeze: 0.8 while the meters take room and the
// skin font is one of the two tall ones.
float partInfoScaleY(int animation, int skinFont);

// (1 - e^(-6t)) / (1 - e^(-6)): steep at first, exactly 1 at the end.
double screenEaseOut(double t);

}  // namespace tonvaro
