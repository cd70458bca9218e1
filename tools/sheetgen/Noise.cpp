/*
 * Hashes lattice corners into repeatable values, blends the four around a point and sums such
 * layers; the seed is the only state.
 */
#include "tools/sheetgen/Noise.h"

#include <cmath>

namespace tonvaro::sheetgen {

namespace {

// SplitMix64 finaliser: a well-mixed hash of one 64-bit word.
uint64_t mix(uint64_t z) {
    z += 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// The slope is zero at 0 and 1, so neighbouring cells join without a crease.
double smooth(double t) { return t * t * (3 - 2 * t); }

}  // namespace

double ValueNoise::cell(int64_t x, int64_t y) const {
    uint64_t h = mix(seed_ ^ mix(uint64_t(x) * 0x632be59bd9b4e019ULL ^ uint64_t(y)));
    // The top 53 bits fit a double exactly, so the result stays below 1.
    return double(h >> 11) / double(uint64_t(1) << 53);
}

double ValueNoise::at(double x, double y) const {
    // Floor, unlike a cast, keeps negatives continuous: -0.25 gives cell -1, fraction 0.75.
    double fx = std::floor(x), fy = std::floor(y);
    auto ix = int64_t(fx), iy = int64_t(fy);
    double tx = smooth(x - fx), ty = smooth(y - fy);
    double top = cell(ix, iy) + (cell(ix + 1, iy) - cell(ix, iy)) * tx;
    double bottom = cell(ix, iy + 1) + (cell(ix + 1, iy + 1) - cell(ix, iy + 1)) * tx;
    return top + (bottom - top) * ty;
}

double ValueNoise::fractal(double x, double y, int octaves) const {
    double sum = 0, weight = 1, total = 0, frequency = 1;
    for (int i = 0; i < octaves; ++i) {
        sum += weight * at(x * frequency + i * 17.3, y * frequency + i * 9.1);
        total += weight;
        weight *= 0.5;
        frequency *= 2;
    }
    // Three octaves weigh 1 + 0.5 + 0.25 = 1.75.
    return sum / total;
}

}  // namespace tonvaro::sheetgen
