#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "plugin/lv2/Lv2PortLayout.h"
#include "tests/plugin/lv2/FactoryPatternInUserSlots.h"
#include "tests/plugin/lv2/LilvHost.h"
#include "platform/files/ScratchDataRoot.h"

namespace tonvaro::test {
namespace {

constexpr float kAudible = 1e-3f;
constexpr int64_t kOneMs = int64_t(LilvHost::kSampleRate / 1000);
constexpr int64_t kPlayedFrames = int64_t(LilvHost::kSampleRate) * 2;

constexpr double kFramesPerBeat = LilvHost::kSampleRate / 2;  // at 120 BPM

// How a host drives one start: its block size, the frame in a block at
// which its transport starts, optionally a MIDI message at a frame of every
// block (the unit renders the block in two stretches there) and a stop some
// frames after the start.
struct TimingCase {
    uint32_t block;
    uint32_t startOffset;
    std::optional<uint32_t> splitAt;
    std::optional<int64_t> stopAfter;
};

std::string nameOf(const TimingCase& c) {
    std::string name = std::to_string(c.block) + "-frame blocks, start at " + std::to_string(c.startOffset);
    if (c.splitAt) name += ", a note off at " + std::to_string(*c.splitAt) + " of every block";
    if (c.stopAfter) name += ", a stop " + std::to_string(*c.stopAfter) + " frames after the start";
    return name;
}

// What a start produced, in frames counted from the host's start frame.
struct Played {
    std::optional<int64_t> firstSound;
    std::vector<int64_t> noteOns;  // as the parts' MIDI outputs sent them, in time order
    int64_t latency = 0;
};

// User slot 5 holds factory pattern A01, whose first step sounds. The
// plug-in reads the user patterns once per process, at its first instance.
class Lv2TransportTiming : public ::testing::Test {
protected:
    void SetUp() override { putFactoryPatternInUserSlots({5}); }

    // Opens the pattern while stopped, runs stopped blocks, starts the
    // transport at bar 0 at the case's frame and plays for two seconds (or
    // until the case's stop).
    Played play(const TimingCase& c) {
        LilvHost::Instance* in = host.instantiate(lv2::kMultiOutputBuild.uri);
        if (!in) throw std::runtime_error("the plug-in did not instantiate");
        lilv_instance_activate(in->instance);
        host.clearEvents(*in);
        host.addMidi(0, {0xC0, 5});
        for (int b = 0; b < 8; ++b) {
            host.run(*in, c.block);
            host.runWorker(*in);
            host.clearEvents(*in);
        }
        const int64_t startFrame = 8 * int64_t(c.block) + c.startOffset;
        Played played;
        for (int64_t blockStart = 8 * int64_t(c.block); blockStart < startFrame + kPlayedFrames;
             blockStart += c.block) {
            addBlockEvents(*in, c, blockStart, startFrame);
            host.run(*in, c.block);
            for (const auto& m : host.sentMidi(*in)) {
                if (m.bytes.size() == 3 && (m.bytes[0] & 0xF0) == 0x90 && m.bytes[2] > 0)
                    played.noteOns.push_back(blockStart + m.frame - startFrame);
            }
            for (uint32_t f = 0; f < c.block && !played.firstSound; ++f) {
                if (std::abs(in->audio[0][f]) > kAudible || std::abs(in->audio[1][f]) > kAudible)
                    played.firstSound = blockStart + f - startFrame;
            }
        }
        std::sort(played.noteOns.begin(), played.noteOns.end());
        played.latency = int64_t(std::lround(in->controls[in->latencyPort]));
        return played;
    }

    // The block's events in time order: the case's note off, and the start
    // or the stop where they fall in this block.
    void addBlockEvents(LilvHost::Instance& in, const TimingCase& c, int64_t blockStart, int64_t startFrame) {
        struct Event {
            int64_t frame;
            float barBeat;
            float speed;  // -1: the note off
        };
        std::vector<Event> events;
        if (c.splitAt) events.push_back({*c.splitAt, 0, -1});
        auto inBlock = [&](int64_t frame) { return frame >= blockStart && frame < blockStart + c.block; };
        if (inBlock(startFrame)) events.push_back({startFrame - blockStart, 0, 1});
        if (c.stopAfter && inBlock(startFrame + *c.stopAfter)) {
            const double beat = std::fmod(double(*c.stopAfter) / kFramesPerBeat, 4.0);
            events.push_back({startFrame + *c.stopAfter - blockStart, float(beat), 0});
        }
        std::stable_sort(events.begin(), events.end(), [](auto& a, auto& b) { return a.frame < b.frame; });
        host.clearEvents(in);
        for (const Event& e : events) {
            if (e.speed < 0) host.addMidi(e.frame, {0x8F, 60, 0});
            else host.addPosition(e.frame, 120.0f, e.barBeat, e.speed);
        }
    }

    files::ScratchDataRoot root;
    LilvHost host;
};

// Whatever the block size and the frame of the start in its block, the
// downbeat sounds at the host's start frame plus the reported latency, and
// the notes follow on the same frames as with the first case; a block cut
// late by a MIDI message (more than an eighth of a beat in) leaves the clock
// where it was; a stop inside a block lets the note just before it play and
// none after. Pattern A01 has notes 12000 and 12037 frames after the start.
TEST_F(Lv2TransportTiming, AStartSoundsAtItsFrameAndCutBlocksKeepTheClock) {
    const std::nullopt_t none = std::nullopt;
    const TimingCase cases[] = {
        {512, 0, none, none},    {512, 100, none, none},   {512, 448, none, none},  {4096, 0, none, none},
        {4096, 3000, none, none}, {4096, 0, 3500u, none},  {4096, 3000, 3500u, none}, {512, 100, 300u, none},
        {4096, 3000, 1000u, none}, {512, 100, none, 12010}, {4096, 3000, none, 12010},
    };
    std::optional<std::vector<int64_t>> reference;
    for (const TimingCase& c : cases) {
        const std::string name = nameOf(c);
        const Played played = play(c);
        ASSERT_TRUE(played.firstSound) << name << ": nothing sounded";
        EXPECT_GT(played.latency, 0) << name;
        EXPECT_NEAR(double(*played.firstSound), double(played.latency), double(kOneMs)) << name;
        if (!reference) {
            ASSERT_GT(played.noteOns.size(), 4u) << name;
            EXPECT_NEAR(double(played.noteOns.front()), 0.0, double(kOneMs)) << name;
            reference = played.noteOns;
            continue;
        }
        std::vector<int64_t> expected = *reference;
        if (c.stopAfter) std::erase_if(expected, [&](int64_t frame) { return frame >= *c.stopAfter; });
        ASSERT_EQ(played.noteOns.size(), expected.size()) << name;
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(double(played.noteOns[i]), double(expected[i]), double(kOneMs)) << name << ", note " << i;
    }
}

}  // namespace
}  // namespace tonvaro::test
