#pragma once

#include <iosfwd>

#include "app/cli/CommandLine.h"

namespace tonvaro {

// Runs the app in its window: the audio host on the chosen (or the first
// available) output, the front panel, the window's life cycle, until the
// window is closed, recording what it plays when asked; the settings are
// written on the way out. Where no window can be opened it says so and
// plays without one. The exit code: 0 ran, 1 the recording or the device
// named failed.
int runWindow(const CommandLine& line, std::ostream& out, std::ostream& err);

}  // namespace tonvaro
