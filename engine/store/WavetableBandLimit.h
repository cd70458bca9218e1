#pragma once

#include <array>
#include <atomic>
#include <span>
#include <vector>

namespace tonvaro {

// Band-limiting of wavetables: every wave is stored in 18 levels of falling
// bandwidth so that a wavetable oscillator can pick one whose partials stay
// below the Nyquist limit at the note it plays. For a wave of L = 1024
// values the levels take 4480 values (4.375 × L):
//   level 0      the wave as it is                      L values
//   level 1      filtered with kernel 1                 L
//   levels 2, 3  kernel 2 or 3, every 2nd value         L/2 each
//   levels 4, 5  kernel 4 or 5, every 4th value         L/4 each
//   levels 6, 7  kernel 6 or 7, every 8th value         L/8 each
//   levels 8-15  kernel 8 to 15, every 16th value       L/16 each
//   levels 16,17 levels 12 and 13 filtered again with kernel 8, L/16 each
// Kernel k keeps the harmonics below about 0.48 × L / 2^(k/2).

inline constexpr int kSincKernels = 16;
inline constexpr int kSincTaps = 199;
inline constexpr int kWavetableLevels = 18;
inline constexpr int kBandLimitedWaveLength = 1024;
inline constexpr int kBandLimitedValuesPerWave = 4480;

// 16 windowed-sinc low-pass kernels of unit gain at zero frequency; kernel k
// cuts off at 0.48 / 2^(k/2) of the sample rate. Built once per process.
extern std::array<std::array<double, kSincTaps>, kSincKernels> kSINC;
extern std::atomic<bool> kSINC_PRECOMPUTED;
void precomputeSincFilter();

// Each wave filtered circularly with kernel 0 and every 2nd value kept: half
// the values.
std::vector<float> downsampleWaveTable(std::span<const float> samples, int waves, int waveLength);

// The 18-level table of `waves` waves of `waveLength` samples each. Waves of
// 2048 samples are first halved by downsampleWaveTable. On return
// `waveLength` is the stored wave length, `values` the size of the table and
// `levels` 18. The wave length must be 1024 or 2048 (the oscillators read
// 4480 values per wave) and `samples` must hold waves × waveLength values.
std::vector<float> createBandLimitedWaveTable(std::span<const float> samples, int waves, int& waveLength,
                                              int& values, int& levels);

}  // namespace tonvaro
