#include "app/midi/MidiClockSender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// MIDI clock from the app's timeline: 24 clocks a beat stamped where their
// beats pass, start, continue with song position, and stop at the transport's
// edges.
namespace tonvaro {
namespace {

constexpr double kRate = 48000, kTempo = 120;
constexpr uint32_t kBlock = 256;
constexpr uint64_t kT0 = 5'000'000'000;

struct Sent {
    std::vector<uint8_t> bytes;
    uint64_t time;
};

// A timeline at 120 BPM rendered block by block, as the app's engine gives it.
struct Timeline {
    double beat = 0;
    uint64_t time = kT0;
    MidiClockSender sender;
    MidiClockSender::Messages out;

    std::vector<Sent> render(int blocks, bool running) {
        std::vector<Sent> sent;
        const double beats = kTempo / 60.0 * kBlock / kRate;
        const auto ticks = uint64_t(std::llround(kBlock / kRate * 1e9));
        for (int b = 0; b < blocks; ++b) {
            sender.span({beat, beat + beats, running, time, time + ticks}, out);
            for (size_t i = 0; i < out.count; ++i)
                sent.push_back({{out.items[i].bytes, out.items[i].bytes + out.items[i].length}, out.items[i].hostTime});
            beat += beats;
            time += ticks;
        }
        return sent;
    }
    // The host time at which a beat passes.
    uint64_t timeOf(double atBeat, double fromBeat, uint64_t fromTime) const {
        return fromTime + uint64_t(std::llround((atBeat - fromBeat) * 60.0 / kTempo * 1e9));
    }
};

std::vector<uint8_t> bytes(std::initializer_list<uint8_t> b) { return b; }

TEST(MidiClockSender, ClocksRun24ABeatAtTheTimesTheirBeatsPass) {
    Timeline line;
    line.beat = 0.3;
    const double beat0 = line.beat;
    const uint64_t time0 = line.time;
    // Two seconds stopped: four beats of clock, nothing else. The blocks'
    // host times are whole ticks, as a device's are: a microsecond is room
    // for their rounding.
    const auto sent = line.render(int(2 * kRate / kBlock), false);
    ASSERT_EQ(sent.size(), 4u * 24u);
    for (size_t i = 0; i < sent.size(); ++i) {
        ASSERT_EQ(sent[i].bytes, bytes({0xF8}));
        const double clockBeat = double(8 + i) / 24.0;  // the first clock at or after beat 0.3
        EXPECT_NEAR(double(sent[i].time), double(line.timeOf(clockBeat, beat0, time0)), 1000.0) << "clock " << i;
    }
}

TEST(MidiClockSender, TransportEdgesSendStartContinueAndStop) {
    struct Case {
        const char* what;
        double startBeat;
        std::vector<std::vector<uint8_t>> first;  // messages before the first clock
        double firstClockBeat;
    } cases[] = {
        {"from the top, after a pre-roll", -0.05, {{0xFA}}, 0.0},
        {"from beat 0 itself", 0.0, {{0xFA}}, 0.0},
        // 5.1 beats: the next sixteenth is 21 (beat 5.25).
        {"from inside the song", 5.1, {{0xF2, 21, 0}, {0xFB}}, 5.25},
        // 2000 beats: sixteenth 8000 = 62 × 128 + 64.
        {"far into the song", 2000.0, {{0xF2, 64, 62}, {0xFB}}, 2000.0},
    };
    for (const Case& c : cases) {
        Timeline line;
        line.beat = 11.7;
        line.render(40, false);
        line.beat = c.startBeat;  // the transport buttons place the timeline
        const uint64_t startTime = line.time;
        const auto sent = line.render(100, true);
        ASSERT_GT(sent.size(), c.first.size()) << c.what;
        for (size_t i = 0; i < c.first.size(); ++i) {
            EXPECT_EQ(sent[i].bytes, c.first[i]) << c.what;
            EXPECT_EQ(sent[i].time, startTime) << c.what;
        }
        EXPECT_EQ(sent[c.first.size()].bytes, bytes({0xF8})) << c.what;
        EXPECT_NEAR(double(sent[c.first.size()].time), double(line.timeOf(c.firstClockBeat, c.startBeat, startTime)), 1000.0)
            << c.what;
        for (size_t i = c.first.size(); i < sent.size(); ++i) EXPECT_EQ(sent[i].bytes, bytes({0xF8})) << c.what;

        // Stopping sends stop at the span's start; the clock goes on.
        const uint64_t stopTime = line.time;
        const auto after = line.render(100, false);
        ASSERT_GT(after.size(), 1u);
        EXPECT_EQ(after[0].bytes, bytes({0xFC})) << c.what;
        EXPECT_EQ(after[0].time, stopTime) << c.what;
        EXPECT_EQ(after[1].bytes, bytes({0xF8})) << c.what;
    }
}

TEST(MidiClockSender, AJumpWhilePlayingLocatesAndAHugeSpanStaysBounded) {
    Timeline line;
    line.beat = -0.05;
    line.render(10, true);
    line.beat = 8.0;  // a locate while playing
    const auto sent = line.render(1, true);
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[0].bytes, bytes({0xFC}));
    EXPECT_EQ(sent[1].bytes, bytes({0xF2, 32, 0}));
    EXPECT_EQ(sent[2].bytes, bytes({0xFB}));

    // A span of a thousand beats fills the room and no more; the next span
    // goes on from its end, not with the clocks that did not fit.
    MidiClockSender sender;
    MidiClockSender::Messages out;
    sender.span({0.5, 1000.5, false, kT0, kT0 + 1'000'000'000}, out);
    EXPECT_EQ(out.count, MidiClockSender::kMaxMessages);
    sender.span({1000.5, 1000.6, false, kT0 + 1'000'000'000, kT0 + 1'100'000'000}, out);
    ASSERT_EQ(out.count, 3u);  // clocks 24012 to 24014 (beats 1000.5 to 1000.58)
    EXPECT_EQ(out.items[0].hostTime, kT0 + 1'000'000'000);
    // A span that goes backwards or is not a number sends nothing.
    sender.span({5.0, 4.0, true, kT0, kT0 + 1000}, out);
    EXPECT_EQ(out.count, 0u);
    sender.span({NAN, 4.0, true, kT0, kT0 + 1000}, out);
    EXPECT_EQ(out.count, 0u);
}

}  // namespace
}  // namespace tonvaro
