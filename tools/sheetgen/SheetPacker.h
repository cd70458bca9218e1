#pragma once

#include <vector>

namespace tonvaro::sheetgen {

struct PackSize {
    int width;
    int height;
};

struct PackPosition {
    int x;
    int y;
};

struct PackResult {
    int width;
    int height;
    std::vector<PackPosition> positions;  // in the order of the input sizes
};

// Places rectangles on shelves, tallest first, in a sheet about as wide as it
// is tall. `padding` pixels stay free around every rectangle and at the
// sheet's edges. The result depends only on the input, so sheets come out the
// same on every run.
PackResult packShelves(const std::vector<PackSize>& sizes, int padding);

}  // namespace tonvaro::sheetgen
