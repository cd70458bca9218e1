// Writes the built-in saw table: 64 band-limited saw waves of 1024 points,
// little-endian 32-bit floats, wave after wave (262 144 bytes).
//
// Wave w serves the tones 2w to 2w + 2 (the oscillators pick
// trunc(tone / 2), clamped to 0..63; tone 33 is 55 Hz). Voices run at twice
// the output rate, and partials sit at fixed frequencies in Hz while the
// Nyquist limit grows with the rate, so the lowest output rate, 44.1 kHz, is
// the strictest: partial k of wave w may play at most at 44 100 Hz when the
// wave plays its highest tone 2w + 2. A 1024-point table holds at most 511
// partials, which caps the low waves.
//
// The waves carry a Lanczos sigma window against Gibbs ringing, scaled so
// that the fundamental keeps its amplitude (the window would take up to 10 %
// off it in the waves with few partials). All waves share one gain (the
// largest peak of the table is 1) rather than each being normalised to its
// own peak: the fundamental, which carries most of the level, is then the
// same in every wave, and a glide that crosses waves changes only the top
// partials, not the loudness. The highest waves, with three to five partials,
// peak lower (0.74 to 0.8).
//
// The oscillators play the negated table (saw = -W), and the
// super-saw is a rising ramp; so the table holds a falling ramp,
// (2/pi) sum sin(k x) / k, which is +1 just after phase 0 and falls to -1.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "platform/plist/AtomicWrite.h"

namespace {

constexpr int kWaves = 64;
constexpr int kPoints = 1024;
constexpr int kMaxPartial = kPoints / 2 - 1;
constexpr double kNyquistHz = 44100.0;  // half the internal rate at 44.1 kHz output

// The highest tone wave w serves, as a frequency.
double highestFrequency(int wave) { return 55.0 * std::pow(2.0, (2.0 * wave + 2.0 - 33.0) / 12.0); }

int partialCount(int wave) {
    return std::min(kMaxPartial, static_cast<int>(std::floor(kNyquistHz / highestFrequency(wave))));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    // One period of sin(2 pi j / 1024) for every j, so that harmonic k at
    // point i reads entry (k * i) mod 1024 exactly.
    std::array<double, kPoints> sine{};
    for (int j = 0; j < kPoints; ++j) sine[j] = std::sin(2.0 * std::numbers::pi * j / kPoints);

    std::vector<double> table(kWaves * kPoints, 0.0);
    for (int w = 0; w < kWaves; ++w) {
        const int partials = partialCount(w);
        auto sigma = [partials](int k) {
            const double a = std::numbers::pi * k / (partials + 1);
            return std::sin(a) / a;
        };
        for (int k = 1; k <= partials; ++k) {
            const double amplitude = (2.0 / std::numbers::pi) * (sigma(k) / sigma(1)) / k;
            for (int i = 0; i < kPoints; ++i) table[w * kPoints + i] += amplitude * sine[(k * i) % kPoints];
        }
    }
    double peak = 0;
    for (double v : table) peak = std::max(peak, std::fabs(v));
    const double gain = 1.0 / peak;

    std::vector<uint8_t> bytes;
    bytes.reserve(table.size() * 4);
    for (double v : table) {
        const auto bits = std::bit_cast<uint32_t>(static_cast<float>(v * gain));
        for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<uint8_t>(bits >> (8 * b)));
    }
    std::string error;
    if (!tonvaro::plist::writeBytesAtomic(argv[1], bytes, &error)) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        return 1;
    }
    return 0;
}
