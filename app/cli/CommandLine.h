#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/panel/DeviceClass.h"
#include "platform/audio/AudioOutput.h"

namespace tonvaro {

// The app's command line:
//   tonvaro [--audio jack|alsa|none] [--device NAME] [--rate HZ]
//           [--period FRAMES] [--headless] [--pattern CODE] [--seconds S]
//           [--wav OUT.wav] [--layout tablet|wide-tablet|phone|notched-phone]
//           [FILE...]
struct CommandLine {
    std::optional<audio::Backend> backend;  // none: chosen by what the machine offers
    std::string device;
    double sampleRate = 48000;
    uint32_t periodFrames = 256;
    bool headless = false;
    int32_t pattern = 4096;          // the first factory pattern, "A00"
    std::optional<double> seconds;   // none: until interrupted
    std::string wavPath;
    // The window's layout: the desktop's tablet unless a test asks for another.
    DeviceLayout layout = DeviceLayout::Tablet;
    // Files to open in the window (archives and samples); refused with --headless.
    std::vector<std::string> documents;
    bool help = false;

    // The output the options ask for.
    audio::OutputRequest outputRequest() const;

    // The parsed arguments (after the program name), or none with the reason.
    static std::optional<CommandLine> parse(const std::vector<std::string>& args, std::string* error);
    static const char* usage();
};

}  // namespace tonvaro
