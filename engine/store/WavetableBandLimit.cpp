#include "engine/store/WavetableBandLimit.h"

#include <cmath>
#include <mutex>
#include <numbers>
#include <stdexcept>

namespace tonvaro {

std::array<std::array<double, kSincTaps>, kSincKernels> kSINC{};
std::atomic<bool> kSINC_PRECOMPUTED{false};

namespace {

constexpr int kCentreTap = kSincTaps / 2;  // 99

// Level k (1..15) keeps every kDecimation[k]-th value of the filtered wave.
constexpr int kDecimation[kSincKernels] = {1, 1, 2, 2, 4, 4, 8, 8, 16, 16, 16, 16, 16, 16, 16, 16};

// Levels 16 and 17 refilter the level four places before them (12 and 13),
// which lie four levels of L/16 values earlier in the output.
constexpr int kRefilteredLevelDistance = 4;
constexpr int kRefilterKernel = 8;

std::array<double, kSincTaps> makeKernel(int k) {
    const double cutoff = 2.0 * std::numbers::pi * 0.48 / std::pow(2.0, k / 2.0);
    std::array<double, kSincTaps> taps{};
    double sum = 0;
    for (int t = 0; t < kSincTaps; ++t) {
        const int n = t - kCentreTap;
        const double sinc = n == 0 ? cutoff : std::sin(cutoff * n) / n;
        const double hamming = 0.54 - 0.46 * std::cos(2.0 * std::numbers::pi * t / (kSincTaps - 1));
        taps[t] = sinc * hamming;
        sum += taps[t];
    }
    for (double& tap : taps) tap /= sum;
    return taps;
}

// Circular filtering over one period: y[i] = sum of h[t] x[(i + 99 - t) mod P],
// appending every `step`-th value from the first.
void appendFiltered(std::span<const float> period, const std::array<double, kSincTaps>& kernel, int step,
                    std::vector<float>& out) {
    const int size = int(period.size());
    for (int i = 0; i < size; i += step) {
        double sum = 0;
        for (int t = 0; t < kSincTaps; ++t) {
            int index = (i + kCentreTap - t) % size;
            if (index < 0) index += size;
            sum += kernel[t] * period[index];
        }
        out.push_back(float(sum));
    }
}

void appendLevels(std::span<const float> wave, std::vector<float>& out) {
    out.insert(out.end(), wave.begin(), wave.end());
    for (int k = 1; k < kSincKernels; ++k) appendFiltered(wave, kSINC[k], kDecimation[k], out);
    const size_t shortLevel = wave.size() / 16;
    for (int k = kSincKernels; k < kWavetableLevels; ++k) {
        // Copied first: the output grows while the level is filtered.
        const size_t from = out.size() - kRefilteredLevelDistance * shortLevel;
        const std::vector<float> source(out.begin() + long(from), out.begin() + long(from + shortLevel));
        appendFiltered(source, kSINC[kRefilterKernel], 1, out);
    }
}

void ensureKernels() {
    if (!kSINC_PRECOMPUTED.load(std::memory_order_acquire)) precomputeSincFilter();
}

}  // namespace

void precomputeSincFilter() {
    static std::once_flag built;
    std::call_once(built, [] {
        for (int k = 0; k < kSincKernels; ++k) kSINC[k] = makeKernel(k);
        kSINC_PRECOMPUTED.store(true, std::memory_order_release);
    });
}

std::vector<float> downsampleWaveTable(std::span<const float> samples, int waves, int waveLength) {
    ensureKernels();
    std::vector<float> out;
    out.reserve(size_t(waves) * size_t(waveLength) / 2);
    for (int w = 0; w < waves; ++w) {
        appendFiltered(samples.subspan(size_t(w) * size_t(waveLength), size_t(waveLength)), kSINC[0], 2, out);
    }
    return out;
}

std::vector<float> createBandLimitedWaveTable(std::span<const float> samples, int waves, int& waveLength,
                                              int& values, int& levels) {
    if ((waveLength != kBandLimitedWaveLength && waveLength != 2 * kBandLimitedWaveLength) || waves < 1 ||
        samples.size() < size_t(waves) * size_t(waveLength))
        throw std::invalid_argument("createBandLimitedWaveTable: waves must be 1024 or 2048 samples long");
    ensureKernels();
    levels = kWavetableLevels;
    std::vector<float> halved;
    if (waveLength == 2 * kBandLimitedWaveLength) {
        halved = downsampleWaveTable(samples, waves, waveLength);
        samples = halved;
        waveLength /= 2;
    }
    std::vector<float> table;
    table.reserve(size_t(waves) * kBandLimitedValuesPerWave);
    for (int w = 0; w < waves; ++w) {
        appendLevels(samples.subspan(size_t(w) * size_t(waveLength), size_t(waveLength)), table);
    }
    values = int(table.size());
    return table;
}

}  // namespace tonvaro
