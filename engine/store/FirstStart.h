#pragma once

#include <filesystem>
#include <string_view>

namespace tonvaro {

class SampleCache;

// The plug-ins' folders in the shared container and the demo content both
// plug-in builds install once per container, on the first start of any
// plug-in instance. Main thread.
namespace firststart {

// Options key marking that the demo content was installed.
inline constexpr std::string_view kOptionKey = "FirstStartAU";

// "Tonvaro/AU", the plug-ins' sample-browser root, and its wavetable folder "Wave".
std::filesystem::path auFolder();
std::filesystem::path waveFolder();

// Installs the demo content unless the options already mark it installed,
// then marks it. A lock file beside the options and a process-wide mutex
// make check, install and mark one step, so that of two plug-ins starting
// at once (two processes or two engines of one process) only one installs.
// Failed imports and copies are passed over; the mark is set all the same.
// True when this call installed the content.
bool installDemoContentOnce(SampleCache& pool);

}  // namespace firststart
}  // namespace tonvaro
