#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

namespace tonvaro::sheetgen {

// Where a frame is drawn: a cairo context whose user space is in points with
// the origin at the frame's top-left corner and y pointing down, over a pixel
// surface of `scale` pixels per point.
struct Canvas {
    cairo_t* cr;
    double scale;
    int pixelWidth;
    int pixelHeight;
};

// One named picture of a sheet: its size in whole points and how to draw it.
struct Frame {
    std::string name;
    int width;
    int height;
    std::function<void(const Canvas&)> draw;
};

using FrameList = std::vector<Frame>;

}  // namespace tonvaro::sheetgen
