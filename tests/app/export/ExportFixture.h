/*
 * Gives export tests a running engine, a pattern to render, a control to pass to the exports and
 * helpers that inspect the files they leave. A test usually builds a pattern, runs an export with
 * the control, then reads the audio back or looks for leftovers.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/export/ExportControl.h"
#include "app/export/ExportStaging.h"
#include "platform/audiofile/AudioFileReader.h"
#include "tests/app/engine/AppEngineFixture.h"

namespace tonvaro::test {

// The app's engine at 44.1 kHz with no audio device: exports drive it on the
// test's thread. patternWithParts() makes the current user pattern play a
// four-to-the-bar note on its first parts and nothing on the others.
class ExportTest : public AppEngineTest {
protected:
    static constexpr double kRate = 44100;

    // The base SetUp has to come first, because init is called on the app that the base fixture
    // provides.
    void SetUp() override {
        AppEngineTest::SetUp();
        app->init(2, kRate);
    }

    void patternWithParts(int parts, float tempo, int bars) {
        for (int p = 0; p < kParts; ++p) {
            one_part_param& part = app->partRecord(p);
            part.muted = 0;
            // Every part is unmuted and emptied before the parts beyond the count are skipped, so
            // notes from an earlier pattern cannot leak into a render.
            for (one_note& step : part.notes) step = one_note{};
            if (p >= parts) continue;
            // A bar has 16 steps; one bar gets notes on steps 0, 4, 8 and 12.
            for (int s = 0; s < 16 * bars; s += 4) {
                one_note& step = part.notes[s];
                // Parts 0, 1 and 2 get notes 48, 55 and 62. An int8_t holds this up to part 11,
                // which gets 125.
                step.midinote[0] = int8_t(48 + 7 * p);
                step.vel = 110;
                step.len = 2;
                step.on = true;
            }
        }
        app->setParameter(1033, float(bars), 0);
        app->setParameter(1038, tempo, 0);
    }

    // Every file below the exports' work folders.
    static std::vector<std::filesystem::path> leftoverExports() {
        std::vector<std::filesystem::path> found;
        std::error_code ec;
        // With the error code a missing exports folder gives an empty list and no exception.
        // Folders are listed as well, so even an empty work folder counts as left over.
        for (auto it = std::filesystem::recursive_directory_iterator(ExportStaging::exportsFolder(), ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            found.push_back(it->path());
        return found;
    }

    struct Audio {
        audiofile::AudioFileInfo info;
        std::vector<float> samples;
    };
    // A file that does not open fails the test but still returns, with empty samples, so callers
    // must not assume there is a frame to look at.
    static Audio readAudio(const std::filesystem::path& file) {
        Audio audio;
        std::string error;
        auto reader = audiofile::AudioFileReader::open(file, &error);
        EXPECT_TRUE(reader) << error;
        if (!reader) return audio;
        audio.info = reader->info();
        // The buffer holds frames times channels, interleaved, while readFloat counts frames.
        audio.samples.resize(size_t(audio.info.frames) * size_t(audio.info.channels));
        EXPECT_EQ(reader->readFloat(audio.samples), size_t(audio.info.frames));
        return audio;
    }
    static bool audible(const std::vector<float>& samples) {
        for (float x : samples)
            if (x != 0) return true;
        return false;
    }

    ExportControl control;
};

}  // namespace tonvaro::test
