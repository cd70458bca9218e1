#pragma once

#include <optional>

namespace tonvaro {

// Which values the current part's meter shows, by the "Meters Mode"
// setting: 0 the peak, 1 the RMS, 2 both (the RMS drawn last).
struct PartMeterReading {
    std::optional<int> peakLevel;
    std::optional<int> rmsLevel;
};

// `rmsSum` is the engine's running sum of squares for the part.
PartMeterReading readPartMeter(int metersMode, float peak, double rmsSum);

// The RMS value of a running sum, as the meter scales it.
double partRmsValue(double rmsSum);

}  // namespace tonvaro
