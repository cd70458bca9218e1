#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "panel/ScreenPoint.h"

namespace tonvaro {

// The sample view's drawings, free of nodes: a sample reduced to one byte
// pair per 20 frames, drawn at a zoom through the distortion and decimation
// preview; the stacked waves of a wavetable and the sounding wave. Every read
// stays inside the data given.

// Block minima and maxima of the top bytes of a sample's frames.
struct WaveBlocks {
    std::vector<int8_t> minValues, maxValues;
    int32_t scanLen() const { return int32_t(minValues.size()) - 1; }
    bool empty() const { return minValues.empty(); }
};
WaveBlocks makeWaveBlocks(std::span<const int16_t> frames);

// The zoom a drag asks for, held to 1..10 and to at least 128 columns shown;
// never below 1, even for a sample of fewer than 128 blocks.
double heldZoom(double zoom, int32_t scanLen);

// The left edge (fraction of the sample) for a zoom centre.
double zoomLeftEdge(double centre, double zoom);

// The zig-zag through 2 × width columns that fills the waveform's envelope,
// y relative to the view's vertical centre.
struct WaveformColumns {
    std::vector<ScreenPoint> points;
    double leftEdge = 0;
};
WaveformColumns waveformColumns(const WaveBlocks& blocks, double zoom, double centre, double gain, double hold,
                                double width, double height);

// The play range shade: x and width in view points.
struct RangeShade {
    double x = 0, width = 0;
};
RangeShade sampleRangeShade(double start, double end, double leftEdge, double zoom, double width);

// Values per wave of a wavetable, and where a wave's drawn cycle starts.
inline constexpr int32_t kWavetableWaveValues = 4480;
inline constexpr int32_t kWavetableDrawnCycle = 3584;

// The waves drawn of a table of `waves` waves: every s-th, s doubling until
// at most 32 remain.
int32_t wavetableStride(int32_t waves);

// The stacked curves of a wavetable (`data` holds its values, however many),
// one path per drawn wave, in view points relative to the vertical centre.
std::vector<std::vector<ScreenPoint>> wavetableCurves(std::span<const int16_t> data, int32_t waves, float pw,
                                                      double width);

// The curve of the wave sounding at fractional index `position` (none below 0).
std::vector<ScreenPoint> wavePositionCurve(std::span<const int16_t> data, int32_t waves, double position, float pw,
                                           double width);

}  // namespace tonvaro
