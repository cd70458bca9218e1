#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/sheetgen/Frame.h"
#include "tools/sheetgen/Surface.h"

namespace tonvaro::sheetgen {

// A frame's place in the sheet image, in pixels, y downward from the top.
struct PlacedFrame {
    std::string name;
    int x;
    int y;
    int width;
    int height;
};

struct BuiltSheet {
    SurfacePtr image;
    std::vector<PlacedFrame> frames;  // in the order the frames were given
};

// Pixels between packed frames and at the sheet's edges. Each frame's edge
// pixels are repeated one pixel outward, so filtering at a frame's border
// never picks up a neighbour or transparent padding.
inline constexpr int kFramePadding = 2;

// Renders every frame at the scale and packs them into one image.
std::optional<BuiltSheet> buildSheet(const FrameList& frames, int scale, std::string* error);

}  // namespace tonvaro::sheetgen
