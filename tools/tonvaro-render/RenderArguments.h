#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/audiofile/AudioFileWriter.h"

namespace tonvaro {

// The command line of tonvaro-render, checked: every value in range, one
// length (bars or seconds) at most, exactly a pattern and an output path.
struct RenderArguments {
    int sampleRate = 48000;
    uint32_t blockFrames = 512;
    std::optional<int> bars;         // 4 when neither length is given
    std::optional<double> seconds;
    audiofile::SampleEncoding encoding = audiofile::SampleEncoding::Pcm24;
    int bus = 0;
    std::string pattern;
    std::string output;
    bool helpRequested = false;

    // The arguments after the program name; none, with the reason in `error`,
    // when they are not valid.
    static std::optional<RenderArguments> parse(std::span<const std::string> arguments, std::string* error);

    static const char* usage();
};

}  // namespace tonvaro
