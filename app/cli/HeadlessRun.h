#pragma once

#include <iosfwd>

#include "app/cli/CommandLine.h"

namespace tonvaro {

// Plays a pattern without a window: the audio host on the chosen (or the
// first available) output, the pattern started from its first step, for the
// given time or until SIGINT or SIGTERM, optionally recording what it played
// to a WAV file streamed to disk. Says which output plays, or why none
// does. The exit code: 0 played, 1 the pattern, the WAV file or the device
// named failed.
int runHeadless(const CommandLine& line, std::ostream& out, std::ostream& err);

}  // namespace tonvaro
