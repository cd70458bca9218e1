#pragma once

#include <cstdint>

namespace tonvaro::sheetgen {

// Smooth value noise on a unit lattice, for the panel textures. The values
// come from hashing lattice coordinates with the seed, so a texture evaluated
// in points looks the same at every scale and on every run.
class ValueNoise {
public:
    explicit ValueNoise(uint64_t seed) : seed_(seed) {}

    // Noise in 0..1, varying smoothly over about one unit.
    double at(double x, double y) const;

    // Sum of `octaves` layers, each twice as fine and half as strong; 0..1.
    double fractal(double x, double y, int octaves) const;

    // Uncorrelated value in 0..1 for a lattice cell: grain and speckle.
    double cell(int64_t x, int64_t y) const;

private:
    uint64_t seed_;
};

}  // namespace tonvaro::sheetgen
