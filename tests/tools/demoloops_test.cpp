/*
 * Checks the demo loops the build rendered and the parser of the table that lists loops. The first
 * test opens eight WAV files from the build's resource folder and scans their samples; the second
 * writes small tables into a scratch data root and expects bad lines to be refused and a good one
 * to be read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <vector>

#include "platform/audiofile/AudioFileReader.h"
#include "platform/files/ScratchDataRoot.h"
#include "tools/demoloops/DemoLoopTable.h"

namespace tonvaro {
namespace {

// The loops the first start installs, rendered by the build from factory
// patterns: present, at most 16 s, sounding, finite and not clipping.
TEST(DemoLoops, EveryLoopIsRenderedAndSounds) {
    const std::filesystem::path resources = TONVARO_BUILD_RESOURCE_DIR;
    for (const char* name : {"Breakbeat Loop 1", "Breakbeat Loop 2", "HipHop Loop 1", "HipHop Loop 2", "House Loop 1",
                             "House Loop 2", "House Loop 3", "House Loop 4"}) {
        SCOPED_TRACE(name);
        std::string error;
        auto reader = audiofile::AudioFileReader::open(resources / (std::string(name) + ".wav"), &error);
        ASSERT_TRUE(reader) << error;
        const auto& info = reader->info();
        EXPECT_GT(info.frames, 0);
        EXPECT_LE(double(info.frames) / info.sampleRate, 16.0);
        // Sized for the samples of every channel, so the peak below is taken over all channels
        // together.
        std::vector<float> audio(size_t(info.frames) * size_t(info.channels));
        ASSERT_TRUE(reader->readFloat(audio));
        float peak = 0;
        for (float x : audio) {
            // Must come before the maximum: std::max(peak, NaN) returns peak, so a NaN sample
            // would otherwise go unnoticed.
            ASSERT_TRUE(std::isfinite(x));
            peak = std::max(peak, std::abs(x));
        }
        EXPECT_GT(peak, 0.03f);  // louder than -30 dBFS
        EXPECT_LT(peak, 1.0f);
    }
}

TEST(DemoLoops, MalformedTableLinesAreRefusedWithTheirNumber) {
    files::ScratchDataRoot scratch;
    const auto table = scratch.path() / "DemoLoops.txt";
    // In turn: a missing field, a count that is no number, a count of zero, a loop name that
    // climbs out of its folder, an empty pattern name, and a count of 9.
    for (const char* line : {"Loop | Pattern", "Loop | Pattern | zero", "Loop | Pattern | 0", "../Loop | Pattern | 2",
                             "Loop |  | 2", "Loop | Pattern | 9"}) {
        SCOPED_TRACE(line);
        std::ofstream(table) << "# comment\n\n" << line << "\n";
        std::string error;
        EXPECT_FALSE(demoloops::readDemoLoopTable(table, &error));
        EXPECT_NE(error.find(":3:"), std::string::npos) << error;
    }
    std::ofstream(table) << "House Loop 9 | Deep House | 2\n";
    auto loops = demoloops::readDemoLoopTable(table, nullptr);
    ASSERT_TRUE(loops);
    ASSERT_EQ(loops->size(), 1u);
    EXPECT_EQ((*loops)[0].patternName, "Deep House");
    EXPECT_EQ((*loops)[0].bars, 2);
}

}  // namespace
}  // namespace tonvaro
