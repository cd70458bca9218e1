#pragma once

#include <string>
#include <vector>

namespace waves {

// One built-in wavetable: `waves` single cycles of `length` samples that
// morph from the first to the last, each band-limited (no partial above
// the 480th for 1024 samples) and scaled to a peak of 0.95.
struct WaveTable {
    std::string name;
    int waves = 0;
    int length = 0;
    std::vector<float> samples;  // wave after wave
};

std::vector<WaveTable> builtInTables(int waves, int length);

// The example for WAV wavetables.
WaveTable exampleTable(int waves, int length);

}  // namespace waves
