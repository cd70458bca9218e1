#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <vector>

namespace {

constexpr int kWaves = 64;
constexpr int kPoints = 1024;

const std::filesystem::path kTablePath = std::filesystem::path(TONVARO_BUILD_RESOURCE_DIR) / "tavsawopen64x1024.data";

std::vector<float> readTable() {
    std::ifstream in(kTablePath, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> table;
    for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
        const uint32_t bits = bytes[i] | bytes[i + 1] << 8 | bytes[i + 2] << 16 | uint32_t(bytes[i + 3]) << 24;
        table.push_back(std::bit_cast<float>(bits));
    }
    return table;
}

// Harmonic amplitudes 0..512 of one wave: an iterative radix-2 FFT.
std::vector<double> spectrum(const float* wave) {
    std::vector<std::complex<double>> a(wave, wave + kPoints);
    for (int i = 1, j = 0; i < kPoints; ++i) {
        int bit = kPoints >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (int len = 2; len <= kPoints; len <<= 1) {
        const auto root = std::polar(1.0, -2.0 * std::numbers::pi / len);
        for (int start = 0; start < kPoints; start += len) {
            std::complex<double> w = 1;
            for (int k = 0; k < len / 2; ++k, w *= root) {
                const auto u = a[start + k], v = a[start + k + len / 2] * w;
                a[start + k] = u + v;
                a[start + k + len / 2] = u - v;
            }
        }
    }
    std::vector<double> amplitude(kPoints / 2 + 1);
    for (int k = 0; k <= kPoints / 2; ++k) amplitude[k] = std::abs(a[k]) * (k == 0 ? 1.0 : 2.0) / kPoints;
    return amplitude;
}

// The oscillators play wave w for tones 2w to 2w + 2; tone 33 is 55 Hz. Voices run
// at twice the output rate, 88.2 kHz at the strictest output rate 44.1 kHz.
double highestFrequency(int wave) { return 55.0 * std::pow(2.0, (2.0 * wave + 2.0 - 33.0) / 12.0); }
constexpr double kNyquistHz = 44100.0;

TEST(SawTable, IsExactly64WavesOf1024Floats) {
    ASSERT_TRUE(std::filesystem::exists(kTablePath)) << kTablePath;
    EXPECT_EQ(std::filesystem::file_size(kTablePath), 262144u);
}

TEST(SawTable, HasNoPartialAboveNyquistForTheTonesEachWaveServes) {
    const auto table = readTable();
    ASSERT_EQ(table.size(), size_t(kWaves * kPoints));
    for (int w = 0; w < kWaves; ++w) {
        const auto amplitude = spectrum(&table[w * kPoints]);
        EXPECT_LT(amplitude[0], 1e-6) << "DC of wave " << w;
        int highest = 0;
        for (int k = 1; k <= kPoints / 2; ++k) {
            if (amplitude[k] > 1e-5) highest = k;
        }
        EXPECT_LE(highest * highestFrequency(w), kNyquistHz) << "wave " << w << " partial " << highest;
        // Band-limited, not thinned out: the partials just below the limit
        // are there (less than 10 % of the allowed ones missing).
        const int allowed = std::min(kPoints / 2 - 1, int(kNyquistHz / highestFrequency(w)));
        EXPECT_GE(highest, allowed - std::max(1, allowed / 10)) << "wave " << w;
    }
}

TEST(SawTable, PeaksNearOneWithOneGainAndFallingRamps) {
    const auto table = readTable();
    ASSERT_EQ(table.size(), size_t(kWaves * kPoints));
    float overall = 0;
    const double fundamental0 = spectrum(&table[0])[1];
    for (int w = 0; w < kWaves; ++w) {
        const float* wave = &table[w * kPoints];
        float peak = 0;
        for (int i = 0; i < kPoints; ++i) peak = std::max(peak, std::fabs(wave[i]));
        overall = std::max(overall, peak);
        EXPECT_GE(peak, 0.6f) << "wave " << w;
        EXPECT_LE(peak, 1.0f) << "wave " << w;
        // One gain for all waves: the fundamental has the same level in each.
        EXPECT_NEAR(spectrum(wave)[1], fundamental0, 1e-4) << "wave " << w;
        // Falling from +1 to -1 over the period, so the oscillator's -W rises.
        EXPECT_GT(wave[kPoints / 4], 0.3f) << "wave " << w;
        EXPECT_LT(wave[3 * kPoints / 4], -0.3f) << "wave " << w;
    }
    EXPECT_GE(overall, 0.999f);
}

}  // namespace
