/*
 * Computes the points of the sample and wavetable drawings from raw 16-bit data. For a sample,
 * makeWaveBlocks reduces the frames once, and waveformColumns then draws the visible window of
 * those blocks, using the same left edge that zoomLeftEdge gives. For a wavetable, both curve
 * functions share the wave count, cycle lookup, vertical offset and squeeze, so the sounding wave
 * at a whole index lies exactly on the stacked curve of that index.
 */
#include "panel/WaveformPreview.h"

#include <algorithm>
#include <cmath>

namespace tonvaro {
namespace {

// The stored waves the data really holds, at most the count the table claims.
int32_t wavesHeld(std::span<const int16_t> data, int32_t waves) {
    // Integer division drops an incomplete last wave, so a wave that is counted can be read in
    // full.
    const int64_t held = int64_t(data.size()) / kWavetableWaveValues;
    return int32_t(std::clamp<int64_t>(std::min<int64_t>(waves, held), 0, 1 << 20));
}

int16_t cycleValue(std::span<const int16_t> data, int32_t wave, int32_t point) {
    // Starts at the cycle's second value and wraps, so point 127 reads value 0 and closes the
    // cycle at its right end.
    return data[size_t(wave) * kWavetableWaveValues + kWavetableDrawnCycle + size_t((point + 1) % 128)];
}

// Spreads the waves from -50 to 50: of five waves, index 0 lies at -50, 2 at 0 and 4 at 50. A
// single wave sits at 0, which also avoids dividing by zero.
double waveOffset(double index, int32_t waves) { return waves < 2 ? 0 : index / (waves - 1) * 100 - 50; }

double squeezeOf(float pw) {
    const double p = std::isfinite(pw) ? std::clamp(double(pw), 0.0, 1.0) : 0;
    // A width of 0 gives 1 (no squeeze), 0.5 gives 2.25 and 1 gives 11.
    return p * p * p * 10 + 1;
}

void finishCurve(std::vector<ScreenPoint>& path, float pw, double width) {
    // A squeezed cycle ends before the right edge, so its last value is drawn on as a flat line.
    if (pw > 0 && !path.empty()) path.push_back({width, path.back().y});
}

}  // namespace

WaveBlocks makeWaveBlocks(std::span<const int16_t> frames) {
    WaveBlocks blocks;
    // A partial last block counts only from 12 frames on: 32 frames make two blocks, 31 make one.
    // Each block therefore holds frames, and its starting limits below are always replaced.
    const size_t count = (frames.size() + 8) / 20;
    blocks.minValues.resize(count);
    blocks.maxValues.resize(count);
    for (size_t b = 0; b < count; ++b) {
        int lo = 127, hi = -128;
        for (size_t i = b * 20; i < b * 20 + 20 && i < frames.size(); ++i) {
            const int top = frames[i] >> 8;
            lo = std::min(lo, top);
            hi = std::max(hi, top);
        }
        blocks.minValues[b] = int8_t(lo);
        blocks.maxValues[b] = int8_t(hi);
    }
    return blocks;
}

double heldZoom(double zoom, int32_t scanLen) {
    double z = std::isfinite(zoom) ? std::clamp(zoom, 1.0, 10.0) : 1.0;
    // With scanLen 640, a zoom of 10 would show 64 blocks, so it is reduced to 5.
    if (scanLen / z < 128) z = scanLen / 128.0;
    return std::max(z, 1.0);
}

double zoomLeftEdge(double centre, double zoom) {
    zoom = std::max(zoom, 1.0);
    double left = std::max(centre - 0.5 / zoom, 0.0);
    // At zoom 4 and centre 0.95 the window would run from 0.825 to 1.075, so it moves back to
    // start at 0.75.
    if (left + 1 / zoom > 1) left = 1 - 1 / zoom;
    return left;
}

WaveformColumns waveformColumns(const WaveBlocks& blocks, double zoom, double centre, double gain, double hold,
                                double width, double height) {
    WaveformColumns result;
    zoom = std::max(zoom, 1.0);
    result.leftEdge = zoomLeftEdge(centre, zoom);
    if (blocks.empty()) return result;
    const int32_t n = int32_t(2 * width);
    const int32_t last = blocks.scanLen();
    double q = result.leftEdge * last;
    // The window spans last / zoom blocks, spread over n columns of half a point each.
    const double step = n > 0 ? last / (zoom * n) : 0;
    double held = q, k = 0;
    const auto level = [&](const std::vector<int8_t>& values, int32_t b, double f) {
        const int32_t next = std::min(b + 1, last);
        const double v = values[size_t(b)] + (values[size_t(next)] - values[size_t(b)]) * f;
        return std::clamp(gain * v / 128, -1.0, 1.0);
    };
    result.points.reserve(size_t(std::max(n, 0)) * 2);
    for (int32_t i = 0; i < n; ++i) {
        // Repeats one position for `hold` columns on average. The remainder carries over in k, so
        // a hold of 2.5 refreshes after 3 columns, then 2, and so on.
        if (k + 1 < hold) {
            k += 1;
        } else {
            held = q;
            k = k + 1 - hold;
        }
        const int32_t b = std::clamp(int32_t(held), 0, last);
        const double f = std::clamp(held - b, 0.0, 1.0);
        double lo = level(blocks.minValues, b, f), hi = level(blocks.maxValues, b, f);
        // Up to zoom 2 the column is mirrored about zero using the larger side: -0.25 and 0.5
        // become -0.5 and 0.5.
        if (zoom <= 2) {
            if (std::abs(hi) >= std::abs(lo))
                lo = -hi;
            else
                hi = -lo;
        }
        result.points.push_back({i / 2.0, lo * height / 2});
        result.points.push_back({i / 2.0, hi * height / 2});
        q += step;
    }
    return result;
}

RangeShade sampleRangeShade(double start, double end, double leftEdge, double zoom, double width) {
    const double x0 = std::max((start - leftEdge) * zoom, 0.0);
    const double x1 = (std::clamp(end, -1.0, 1.0) - leftEdge) * zoom;
    // The minimum of half a point keeps the shade visible when the range is empty or lies outside
    // the view.
    return {x0 * width, std::max(width * (std::min(x1, 1.0) - x0), 0.5)};
}

int32_t wavetableStride(int32_t waves) {
    // 100 waves give 50, then 25, so the stride is 4.
    int32_t s = 1;
    while (waves / s > 32) s *= 2;
    return s;
}

std::vector<std::vector<ScreenPoint>> wavetableCurves(std::span<const int16_t> data, int32_t waves, float pw,
                                                      double width) {
    std::vector<std::vector<ScreenPoint>> curves;
    const int32_t held = wavesHeld(data, waves);
    const double u = width / 128, squeeze = squeezeOf(pw);
    // Stride and offset use the table's claimed count, so incomplete data leaves the remaining
    // curves where the full table would place them.
    for (int32_t v = 0; v < held; v += wavetableStride(waves)) {
        std::vector<ScreenPoint>& path = curves.emplace_back();
        const double offset = waveOffset(v, waves);
        for (int32_t j = 0; j < 128; ++j)
            path.push_back({u * (j + 1) / squeeze, offset + cycleValue(data, v, j) * 14.0 / 32768});
        finishCurve(path, pw, width);
    }
    return curves;
}

std::vector<ScreenPoint> wavePositionCurve(std::span<const int16_t> data, int32_t waves, double position, float pw,
                                           double width) {
    std::vector<ScreenPoint> path;
    const int32_t held = wavesHeld(data, waves);
    // Written as a negation so that NaN is turned away too.
    if (!(position >= 0) || held == 0) return path;
    const int32_t a = std::min(int32_t(std::floor(std::min(position, 1e6))), held - 1);
    // At or past the last wave both indices name it, so the difference below is zero and the blend
    // has no effect.
    const int32_t b = a + 1 < held ? a + 1 : held - 1;
    const double f = position - a;
    const double u = width / 128, squeeze = squeezeOf(pw);
    const double offset = waveOffset(position, waves);
    for (int32_t j = 0; j < 128; ++j) {
        const double va = cycleValue(data, a, j), vb = cycleValue(data, b, j);
        path.push_back({u * (j + 1) / squeeze, offset + std::trunc(va + (vb - va) * f) * 14.0 / 32768});
    }
    finishCurve(path, pw, width);
    return path;
}

}  // namespace tonvaro
