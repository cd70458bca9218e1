#include <gtest/gtest.h>

#include <cmath>

#include "panel/PartMeterReading.h"

namespace tonvaro::test {
namespace {

// A running sum whose RMS value is `rms`.
double sumFor(double rms) { return std::pow(rms / 1.414, 2) * 16384; }

TEST(PartMeterReading, MetersModeChoosesPeakRmsOrBoth) {
    const float peak = 0.6f;       // above 0.501: level 7
    const double quiet = sumFor(0.05);  // above 0.0316: level 3
    struct Case {
        int mode;
        std::optional<int> peakLevel, rmsLevel;
    };
    const Case cases[] = {{0, 7, std::nullopt}, {1, std::nullopt, 3}, {2, 7, 3}, {3, std::nullopt, std::nullopt}};
    for (const Case& c : cases) {
        const PartMeterReading reading = readPartMeter(c.mode, peak, quiet);
        EXPECT_EQ(reading.peakLevel, c.peakLevel) << c.mode;
        EXPECT_EQ(reading.rmsLevel, c.rmsLevel) << c.mode;
    }
    EXPECT_NEAR(partRmsValue(sumFor(0.25)), 0.25, 1e-9);
    EXPECT_EQ(partRmsValue(-1), 0);
}

}  // namespace
}  // namespace tonvaro::test
