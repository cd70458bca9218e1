#pragma once

#include <array>
#include <optional>

namespace tonvaro {

class QBDSP;

// What the master meter columns show in one frame, by the "Meters Mode"
// setting: 0 the peaks, 1 the RMS values, 2 both (the RMS drawn last).
// Levels are master meter levels (-1 to 14), left then right.
struct MasterMeterReading {
    std::optional<std::array<int, 2>> peakLevels;
    std::optional<std::array<int, 2>> rmsLevels;
};

// Reads the engine's finished master peaks and RMS sums. The render thread
// writes them unlocked; a torn value only shows for one frame.
MasterMeterReading readMasterMeter(const QBDSP& engine, int metersMode);

}  // namespace tonvaro
