#include "panel/AutomationCurve.h"

#include <algorithm>

namespace tonvaro {

bool isRecordedStep(uint16_t value) { return value >= 0x4000; }

double recordedLevel(uint16_t value) { return (value & 0x3FFF) / 16383.0; }

std::vector<ScreenPoint> automationCurvePoints(std::span<const uint16_t> track, int32_t editStep, bool stepped,
                                               int64_t stepsPerBar, double width, double fullHeight) {
    std::vector<ScreenPoint> points;
    if (track.size() != 128) return points;
    const int32_t first = editStep & 0x70;
    const double s = double(std::clamp<int64_t>(stepsPerBar, 1, 16));

    // The level in force at the bar's start: its own step, else the nearest
    // recorded step before it, searching backwards round the pattern.
    double height = 0;
    for (int32_t back = 0; back < 128; ++back) {
        const uint16_t value = track[size_t((first - back + 128) & 127)];
        if (isRecordedStep(value)) {
            height = recordedLevel(value) * fullHeight;
            break;
        }
    }
    points.push_back({0, height});
    for (int32_t k = 0; k < 16; ++k) {
        const uint16_t value = track[size_t((first + k + (stepped ? 0 : 1)) & 127)];
        if (!isRecordedStep(value)) {
            points.push_back({width * (k + 1) / s, height});
            continue;
        }
        height = recordedLevel(value) * fullHeight;
        if (stepped) points.push_back({width * k / s, height});
        points.push_back({width * (k + 1) / s, height});
    }
    return points;
}

}  // namespace tonvaro
