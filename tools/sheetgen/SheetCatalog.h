#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The sprite sheets of the plug-in panel, the files each is written to and the
// frame names the widgets, the panel and the screen ask for. The generator
// draws exactly these frames and the tests check the written sheets against
// the same lists.
namespace tonvaro::sheetgen {

inline constexpr std::string_view kTonvaroSheet = "Tonvaro";
inline constexpr std::string_view kCircularSheet = "Circular";
inline constexpr std::string_view kBackgroundSheet = "Background";

// One pixel density of a sheet and the file-name suffix that marks it. The
// sheet loader reads BASE-hd below device scale 2 and BASE-ipadhd from 2 up,
// dividing every pixel value by the device scale; so "-hd" holds 1x pixels and
// "-ipadhd" the 4x pixels of the plug-in's scale 4. The 2x sheets are written
// for other consumers; the loader as it stands never picks them.
struct ScaleVariant {
    int scale;
    std::string_view suffix;
};

inline constexpr std::array<ScaleVariant, 3> kScaleVariants{{
    {1, "-hd"},
    {2, "-2x"},
    {4, "-ipadhd"},
}};

// "Tonvaro" at scale 4 gives "Tonvaro-ipadhd"; the files are that name with
// ".plist" and ".png".
inline std::string sheetFileBase(std::string_view sheet, const ScaleVariant& variant) {
    return std::string(sheet) + std::string(variant.suffix);
}

// Number of value-ring frames "V0.png" .. "V169.png"; "V200.png" is the ring
// of an endless knob.
inline constexpr int kRingFrameCount = 170;

// Stroke codes of a step that the step editor shows as a picture: the two
// reversed single hits and the roll codes whose hit count, ramp kind and
// ramp depth form a valid combination.
inline std::vector<int> strokeCodes() {
    std::vector<int> codes{-2, -1};
    for (int v = 1; v <= 59; ++v) {
        bool hasHits = (v & 3) != 0;
        int ramp = (v >> 2) & 3;
        bool validRamp = ramp != 3 && (v < 16 || ramp != 0);
        if (hasHits && validRamp) codes.push_back(v);
    }
    return codes;
}

inline std::vector<std::string> tonvaroSheetFrames() {
    std::vector<std::string> names{
        "square.png", "scroller.png", "folder.png",
        // knob: plate, cap, pointer and endless pointer in both skins, shadow
        "knob0.png", "knob1.png", "knob2.png", "knob2A.png",
        "knob0-2.png", "knob1-2.png", "knob2-2.png", "knob2A-2.png", "knobshadow.png",
        // fader and mixer
        "fadergroove.png", "fhandle.png", "mixergrid.png", "mastergrid.png",
        // scale marks and the bar selector's LCD
        "rk_minus.png", "rk_plus.png", "rk_dot.png", "rk_bar.png", "rk_oct.png", "rk_bcur.png",
        "barlcd.png", "flatbutton.png",
        // pads
        "drumpad0.png", "aupad.png", "drumpad2.png", "drumpad3.png",
        "smallled0.png", "smallled.png", "bigled0.png", "bigled.png",
        "whitepad0.png", "whitepad1.png", "whitepad2.png",
        // touch pad
        "touchpad0.png", "touchpad.png", "touchpad-2.png", "dynamic.png",
        // panel icons
        "recicon.png", "stopicon.png", "playicon.png", "loopicon.png",
        "uparrow.png", "leftarrow.png", "editlines.png", "settings_icon.png",
        // screen icons
        "sound0.png", "sound1.png", "lockicon.png",
        // the app's widgets: pad rim glow, scroll cursor, list outline and corners
        "drumpad1.png", "scrollcursor.png", "rounded.png", "corner.png",
    };
    for (std::string_view family : {"buttonA", "buttonB"}) {
        for (int value = 0; value < 2; ++value) {
            names.push_back(std::string(family) + std::to_string(value) + ".png");
            names.push_back(std::string(family) + std::to_string(value) + "-2.png");
        }
    }
    for (std::string_view family : {"buttonP", "buttonC"}) {
        for (int value = 0; value < 4; ++value) {
            names.push_back(std::string(family) + std::to_string(value) + ".png");
            names.push_back(std::string(family) + std::to_string(value) + "-2.png");
        }
    }
    for (int digit = 0; digit <= 9; ++digit) names.push_back("rk_d" + std::to_string(digit) + ".png");
    for (int pad = 1; pad <= 16; ++pad) names.push_back("n" + std::to_string(pad) + ".png");
    for (int code : strokeCodes()) names.push_back("stroke" + std::to_string(code) + ".png");
    return names;
}

inline std::vector<std::string> circularSheetFrames() {
    std::vector<std::string> names;
    for (int n = 0; n < kRingFrameCount; ++n) names.push_back("V" + std::to_string(n) + ".png");
    names.push_back("V200.png");
    return names;
}

inline std::vector<std::string> backgroundSheetFrames() {
    return {
        "toppanel.png", "toppanel-1.png", "toppanel-2.png", "toppanel-3.png",
        "midpanel.png", "midpanel-1.png", "midpanel-2.png", "midpanel-3.png",
        "botpanel.png", "vqtitle.png", "vqtitle-black.png",
    };
}

struct SheetFrameNames {
    std::string_view sheet;
    std::vector<std::string> frames;
};

inline std::vector<SheetFrameNames> requiredSheets() {
    return {
        {kTonvaroSheet, tonvaroSheetFrames()},
        {kCircularSheet, circularSheetFrames()},
        {kBackgroundSheet, backgroundSheetFrames()},
    };
}

}  // namespace tonvaro::sheetgen
