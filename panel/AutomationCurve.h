#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "panel/ScreenPoint.h"

namespace tonvaro {

// The automation curve of one bar over the step grid, free of nodes. A
// track holds 128 step values; a value of 0x4000 or more is a recorded step
// whose level is its low 14 bits over 16383.

// The level of a recorded value, or none for an empty step.
bool isRecordedStep(uint16_t value);
double recordedLevel(uint16_t value);

// The points of the bar that starts at `editStep` & ~15: from the level in
// force at the bar's start, a jump and a flat line per recorded step in
// stepped mode, a line to the next recorded value in smooth mode. Heights are
// level × `fullHeight`; x spans `width` over the bar's steps. A track of
// another length than 128 gives no points.
std::vector<ScreenPoint> automationCurvePoints(std::span<const uint16_t> track, int32_t editStep, bool stepped,
                                               int64_t stepsPerBar, double width, double fullHeight);

}  // namespace tonvaro
