#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audiofile/AudioFileReader.h"

namespace tonvaro::test {

// The built app run as a program, with its output and exit code.
struct AppRun {
    int exitCode = -1;
    std::string out;

    // `environment` is prefixed to the command ("NAME=value ...").
    static AppRun of(const std::string& arguments, const std::filesystem::path& scratch,
                     const std::string& environment = "") {
        const auto log = scratch / "app.log";
        const std::string command = "(" + environment + " " + std::string(TONVARO_APP) + " " + arguments + ") > '" +
                                    log.string() + "' 2>&1";
        AppRun run;
        const int status = std::system(command.c_str());
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(log);
        run.out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return run;
    }
};

// A stereo WAV file read back as interleaved floats.
struct StereoWav {
    int sampleRate = 0;
    std::vector<float> samples;
    size_t frames() const { return samples.size() / 2; }

    static StereoWav read(const std::filesystem::path& path) {
        std::string error;
        auto reader = audiofile::AudioFileReader::open(path, &error);
        EXPECT_TRUE(reader) << error;
        StereoWav wav;
        if (!reader) return wav;
        EXPECT_EQ(reader->info().channels, 2);
        wav.sampleRate = reader->info().sampleRate;
        wav.samples.resize(size_t(reader->info().frames) * 2);
        reader->readFloat(wav.samples);
        return wav;
    }
};

}  // namespace tonvaro::test
