#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "engine/render/QBARP.h"
#include "tests/engine/render/RenderSession.h"
#include "tests/support/AllocationCounter.h"

namespace tonvaro {
namespace {

using test::kFramesPerStep;  // 6000 at 120 BPM, 48 kHz

// A note the arpeggiator played, as the host's MIDI output saw it; times in
// frames from the session's start.
struct Played {
    int64_t on = 0;
    int64_t off = -1;
    int note = 0;
    int part = 0;
    int velocity = 0;
};

// The engine's arpeggiator on the engine's own clock (transport stopped
// unless a test starts it), with the host capturing the MIDI output. Step
// pattern 0 (one note per arpeggio step) and one sequencer step per
// arpeggio step unless a test chooses others.
struct ArpSession {
    test::RenderSession s{false};
    QBDSP& e = s.e();
    QBARP& arp = *e.Arpeggiator;

    ArpSession() {
        s.host.giveMidiOutput = true;
        s.host.attach(e);
        for (int p = 0; p < kParts; ++p) e.setDefaultParameterValue(QBParam(p * 64 + 30), 0);  // "Part velocity"
        arp.selectPattern(0);
        arp.setDivider(1.0f);
    }

    // As the pads do: play, then the notes, then the commit.
    void hold(const std::vector<int>& notes) {
        arp.play();
        for (int n : notes) arp.addNote(n);
        arp.commitNewNotes();
    }
    // Renders in 512-frame spans. Voices are freed after each span: these
    // tests watch the notes, and the polyphony limits stay out of the way.
    void render(double frames) {
        s.render(uint64_t(frames), 512, [this](uint64_t) {
            for (one_voice& voice : e.tavVoice) voice.on = voice.armed = false;
        });
    }
    std::vector<Played> played() const {
        std::vector<Played> notes;
        for (int i = 0; i < s.host.midiCount; ++i) {
            const auto& m = s.host.midi[size_t(i)];
            const int kind = m.bytes[0] & 0xF0, part = m.bytes[0] & 0x0F, note = m.bytes[1];
            if (kind == 0x90 && m.bytes[2] > 0) {
                notes.push_back({m.sampleTime, -1, note, part, m.bytes[2]});
            } else if (kind == 0x80) {
                for (Played& p : notes) {
                    if (p.off < 0 && p.note == note && p.part == part) {
                        p.off = m.sampleTime;
                        break;
                    }
                }
            }
        }
        std::stable_sort(notes.begin(), notes.end(), [](const Played& a, const Played& b) { return a.on < b.on; });
        return notes;
    }
    std::vector<int> notes() const {
        std::vector<int> keys;
        for (const Played& p : played()) keys.push_back(p.note);
        return keys;
    }
    std::vector<int64_t> onTimes() const {
        std::vector<int64_t> times;
        for (const Played& p : played()) times.push_back(p.on);
        return times;
    }
};

TEST(ArpeggiatorPlaying, PlaysTheHeldNotesInTheModesOrder) {
    struct Case {
        const char* name;
        int mode, octaves, repeats;
        std::vector<int> held;
        std::vector<int> expected;
        double steps = 0;  // arpeggio steps to play; 0: one per expected note
    };
    const Case cases[] = {
        {"up", 0, 1, 1, {67, 60, 64}, {60, 64, 67, 60, 64, 67}},
        {"up, two octaves", 0, 2, 1, {60, 64, 67}, {60, 64, 67, 72, 76, 79, 60}},
        {"down, two octaves, from the top", 1, 2, 1, {60, 64, 67}, {79, 76, 72, 67, 64, 60, 79}},
        {"up and down", 2, 1, 1, {60, 64, 67}, {60, 64, 67, 64, 60, 64, 67}},
        {"up and down, two notes", 2, 1, 1, {60, 64}, {60, 64, 60, 64}},
        {"up and down, ends twice", 3, 1, 1, {60, 64, 67}, {60, 64, 67, 67, 64, 60, 60, 64, 67}},
        {"repeat twice", 0, 1, 2, {60, 64, 67}, {60, 60, 64, 64, 67, 67, 60}},
        {"a seventh note is ignored", 0, 1, 1, {60, 62, 64, 65, 67, 69, 71}, {60, 62, 64, 65, 67, 69, 60}},
        {"a note held twice counts once", 0, 1, 1, {60, 60, 64}, {60, 64, 60, 64}},
        {"octaves past the MIDI range rest", 0, 3, 1, {120}, {120, 120}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArpSession a;
        a.arp.setMode(c.mode);
        a.arp.setOctaves(c.octaves);
        a.arp.setRepeats(c.repeats);
        a.hold(c.held);
        const double steps = c.steps > 0 ? c.steps : double(c.expected.size());
        a.render(steps * kFramesPerStep - 100);
        EXPECT_EQ(a.notes(), c.expected);
    }
}

TEST(ArpeggiatorPlaying, NotesSoundOnThePartWithItsVelocityAtEachArpeggioStep) {
    ArpSession a;
    a.e.partRecord(5).velocity = 77;
    a.arp.setPart(5);
    a.hold({60, 64});
    a.render(3 * kFramesPerStep - 100);
    const std::vector<Played> notes = a.played();
    ASSERT_EQ(notes.size(), 3u);
    for (size_t i = 0; i < notes.size(); ++i) {
        EXPECT_EQ(notes[i].on, int64_t(i) * int64_t(kFramesPerStep));
        EXPECT_EQ(notes[i].part, 5);
        EXPECT_EQ(notes[i].velocity, 77);
    }
}

TEST(ArpeggiatorPlaying, RandomModeDrawsHeldNotesInTheOctaveRangeAndRepeatsThem) {
    ArpSession a;
    a.arp.random.seed(3);
    a.arp.setMode(QBARP::kRandom);
    a.arp.setOctaves(2);
    a.arp.setRepeats(2);
    a.hold({60, 63, 67});
    a.render(41 * kFramesPerStep - 100);
    const std::vector<int> notes = a.notes();
    ASSERT_EQ(notes.size(), 41u);  // the first step plays too
    const std::set<int> allowed = {60, 63, 67, 72, 75, 79};
    std::set<int> seen;
    for (int n : notes) {
        EXPECT_TRUE(allowed.count(n)) << n;
        seen.insert(n);
    }
    EXPECT_GE(seen.size(), 4u);
    for (size_t i = 1; i + 1 < notes.size(); i += 2) EXPECT_EQ(notes[i], notes[i + 1]) << i;
}

TEST(ArpeggiatorPlaying, ChordModePlaysTheFirstFourNotesTogetherAndMovesByOctaves) {
    ArpSession a;
    a.arp.setMode(QBARP::kChord);
    a.arp.setOctaves(2);
    a.hold({60, 62, 64, 65, 67});
    a.render(3 * kFramesPerStep - 100);
    const std::vector<Played> notes = a.played();
    ASSERT_EQ(notes.size(), 12u);
    const int expectedRoots[] = {60, 72, 60};
    for (int chord = 0; chord < 3; ++chord) {
        std::vector<int> keys;
        for (int i = 0; i < 4; ++i) {
            const Played& p = notes[size_t(4 * chord + i)];
            EXPECT_EQ(p.on, chord * int64_t(kFramesPerStep));
            keys.push_back(p.note);
        }
        std::sort(keys.begin(), keys.end());
        const int r = expectedRoots[chord];
        EXPECT_EQ(keys, (std::vector<int>{r, r + 2, r + 4, r + 5})) << chord;
    }
}

// Gates count tenths of an arpeggio step, scaled by 1.25 × gateScale.
TEST(ArpeggiatorPlaying, PatternsSetTheRhythmAndGateLengths) {
    struct Case {
        const char* name;
        int pattern;
        float gateScale, divider;
        double frames;
        std::vector<int64_t> ons, lengths;  // lengths of the notes that end in time
    };
    const Case cases[] = {
        {"pattern 0: half a step at gate 0.8", 0, 0.8f, 2.0f, 30000, {0, 12000, 24000}, {6000, 6000}},
        {"pattern 6: four steps, then seven rests", 6, 0.8f, 2.0f, 100000, {0, 96000}, {48000}},
        {"pattern 20", 20, 1.0f, 1.0f, 31000, {0, 12000, 24000, 30000}, {14250, 11250, 2250}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArpSession a;
        a.arp.selectPattern(c.pattern);
        a.arp.setGateScale(c.gateScale);
        a.arp.setDivider(c.divider);
        a.hold({60});
        a.render(c.frames);
        const std::vector<Played> notes = a.played();
        EXPECT_EQ(a.onTimes(), c.ons);
        ASSERT_GE(notes.size(), c.lengths.size());
        for (size_t i = 0; i < c.lengths.size(); ++i) {
            ASSERT_GE(notes[i].off, 0) << i;
            EXPECT_EQ(notes[i].off - notes[i].on, c.lengths[i]) << i;
        }
    }
}

// With the transport running, a start in the first half of an arpeggio step
// plays its first note at once, a later one waits for the next step.
TEST(ArpeggiatorPlaying, StartPhaseDecidesWhetherTheFirstStepPlaysAtOnce) {
    struct Case {
        double beat;
        std::vector<int64_t> ons;  // two sequencer steps per arpeggio step: 12000 frames
    };
    const Case cases[] = {
        {0.1, {0, 9600, 21600}},   // 0.2 of a step in: at once
        {0.3, {4800, 16800}},      // 0.6 in: at the next step
        {0.0, {0, 12000, 24000}},  // on the step: once, not twice
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.beat);
        ArpSession a;
        a.arp.setDivider(2.0f);
        a.s.startAt(c.beat);
        a.hold({60, 64});
        a.render(double(c.ons.back()) + 100);
        EXPECT_EQ(a.onTimes(), c.ons);
    }
}

TEST(ArpeggiatorPlaying, ARunningArpeggioStartsOnTheDownbeatWhenTheTransportStarts) {
    ArpSession a;
    a.arp.setDivider(2.0f);
    a.hold({60});
    a.render(10000);  // stopped: running free
    const size_t before = a.played().size();

    // The front panel starts the transport just before the bar and re-aligns.
    a.s.startAt(-0.004);
    a.arp.sync();
    const int64_t start = a.s.host.sampleTime;
    a.render(30000);
    std::vector<int64_t> after;
    for (const Played& p : a.played()) {
        if (p.on >= start) after.push_back(p.on - start);
    }
    EXPECT_EQ(a.played().size() - after.size(), before);
    EXPECT_EQ(after, (std::vector<int64_t>{96, 12096, 24096}));  // the downbeat is 0.004 beats in
}

TEST(ArpeggiatorPlaying, SwingDelaysEveryOtherStepOnlyForShortSteps) {
    struct Case {
        float divider;
        std::vector<int64_t> ons;
    };
    const Case cases[] = {{1.0f, {0, 7200, 12000, 19200}}, {2.0f, {0, 12000, 24000, 36000}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.divider);
        ArpSession a;
        a.e.patternParams.swing = 0.25f;  // 0.2 of a step: 1200 frames
        a.arp.setDivider(c.divider);
        a.s.startAt(0.0);
        a.hold({60});
        a.render(double(c.ons.back()) + 100);
        EXPECT_EQ(a.onTimes(), c.ons);
    }
}

TEST(ArpeggiatorPlaying, StopEndsPlayingAndReleasesThePartsVoices) {
    ArpSession a;
    a.hold({60, 64});
    a.render(2 * kFramesPerStep - 100);
    ASSERT_EQ(a.notes(), (std::vector<int>{60, 64}));

    // A note held on the part without the arpeggiator, and one on another
    // part; both parts have an amplitude envelope to release.
    a.e.partRecord(0).ampEG = a.e.partRecord(1).ampEG = 1;
    const int32_t own = a.e.internalNoteON(50, 100, 0, 0);
    const int32_t other = a.e.internalNoteON(50, 100, 0, 1);
    ASSERT_GE(own, 0);
    ASSERT_GE(other, 0);
    a.arp.stop();
    EXPECT_TRUE(a.arp.isRunning());  // until the next block
    a.arp.callback(64);
    EXPECT_FALSE(a.arp.isRunning());
    EXPECT_EQ(a.e.tavVoice[own].noteEndType, 1);
    EXPECT_EQ(a.e.tavVoice[own].noteEndOffset, 300);
    EXPECT_EQ(a.e.tavVoice[other].noteEndType, 0);

    a.render(3 * kFramesPerStep);
    EXPECT_EQ(a.notes().size(), 2u);
    for (const Played& p : a.played()) EXPECT_GE(p.off, p.on);  // every note ended

    // Playing again starts the order over; the held notes stayed.
    a.arp.play();
    a.render(kFramesPerStep);
    EXPECT_EQ(a.notes(), (std::vector<int>{60, 64, 60}));
}

TEST(ArpeggiatorPlaying, PlayAndStopBeforeABlockTakeEffectInTheirOrder) {
    {
        ArpSession a;
        a.hold({60});
        a.arp.stop();
        a.render(2 * kFramesPerStep);
        EXPECT_FALSE(a.arp.isRunning());
        EXPECT_TRUE(a.notes().empty());
    }
    {
        ArpSession a;
        a.hold({60, 64});
        a.render(kFramesPerStep + 100);  // 60, 64
        a.arp.stop();
        a.arp.play();
        a.render(kFramesPerStep - 200);
        EXPECT_TRUE(a.arp.isRunning());
        EXPECT_EQ(a.notes(), (std::vector<int>{60, 64, 60}));  // restarted
    }
}

TEST(ArpeggiatorPlaying, PlayingAllocatesNothing) {
    for (int mode : {QBARP::kUpDown, QBARP::kRandom, QBARP::kChord}) {
        SCOPED_TRACE(mode);
        ArpSession a;
        a.arp.setMode(mode);
        a.arp.setOctaves(3);
        a.arp.selectPattern(41);
        a.e.patternParams.swing = 0.3f;
        a.s.startAt(0.0);
        a.hold({60, 64, 67, 70});
        a.render(512);

        test::AllocationCounter allocations;
        a.render(4 * test::kFramesPerBar);
        a.arp.stop();
        a.render(512);
        EXPECT_EQ(allocations.count(), 0u);
        EXPECT_GT(a.played().size(), 20u);
    }
}

}  // namespace
}  // namespace tonvaro
