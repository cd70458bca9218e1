/*
 * Raw MIDI bytes go into a parser built on the fixture's engine, and the tests read what comes out
 * at three places: the engine's message queue, its panel request queue and the step editor
 * callback. Reading either queue empties it, so the helpers also clear up between cases. The
 * parser lives for a whole test and keeps its running status, bank and sounding keys from one feed
 * to the next, which makes the order of feeds and of table rows matter.
 */
#include "app/midi/MidiInputParser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/QMessage.h"
#include "tests/app/engine/AppAudioFixture.h"
#include "tests/app/midi/QueuedMessages.h"

// MIDI input into the engine: running status, program and bank changes for
// the front panel, the channel filter, Omni pad modes, note bookkeeping,
// velocity curves and the clock bytes handed to the follower.
namespace tonvaro::test {
namespace {

class MidiInputParserTest : public AppAudioTest {
protected:
    // Empties both queues first, so that messages already waiting in the engine are not counted as
    // the parser's.
    void SetUp() override {
        takeQueuedMessages(engine());
        patternsAsked();
    }
    void feed(std::vector<uint8_t> bytes, uint64_t hostTime = 5000) {
        parser.parseMessage(bytes.data(), bytes.size(), hostTime);
    }
    // Takes the whole queue and drops the other message types, so a test that wants those must
    // read the queue itself instead of calling this first.
    std::vector<QMessage> notes() {
        std::vector<QMessage> found;
        for (const QMessage& m : takeQueuedMessages(engine()))
            if (m.type == kMsgNoteOn || m.type == kMsgNoteOff) found.push_back(m);
        return found;
    }

    // Declared before the parser, whose initializer uses it. Tests change it between feeds and the
    // parser follows.
    PanelInputState panel;
    // Patterns asked of the front panel through the engine's panel queue.
    std::vector<int32_t> patternsAsked() {
        std::vector<int32_t> asked;
        PanelRequest request;
        while (engine().panelRequests.tryPop(request))
            if (request.kind == PanelRequestKind::OpenPattern2) asked.push_back(request.a);
        return asked;
    }

    std::vector<StepEditorInput> requests;
    MidiInputParser parser{engine(), panel, [this](StepEditorInput r) { requests.push_back(r); }};
};

TEST_F(MidiInputParserTest, RunningStatusAndRealTimeBytes) {
    struct Case {
        std::vector<uint8_t> bytes;
        std::vector<int32_t> notesOn;
    } cases[] = {
        {{0x90, 60, 100, 62, 100}, {60, 62}},
        {{0x90, 60, 100, 0xF8, 62, 100}, {60}},  // the clock byte takes over the running status
    };
    for (const Case& c : cases) {
        feed(c.bytes);
        std::vector<int32_t> on;
        for (const QMessage& m : notes()) {
            EXPECT_EQ(m.type, kMsgNoteOn);
            EXPECT_EQ(m.i[4], 2) << "notes from MIDI input carry source 2";
            EXPECT_EQ(m.ui64, 5000u);
            EXPECT_EQ(m.i[3], 0) << "a host time, not a frame offset";
            on.push_back(m.i[0]);
        }
        EXPECT_EQ(on, c.notesOn);
        // Releases the keys, again by running status. Without it the next case's note on for 60
        // would find the key sounding and stop it.
        feed({0x80, 60, 0, 62, 0});
        notes();
    }
}

TEST_F(MidiInputParserTest, ProgramAndBankChangesAskForPatterns) {
    // Bank and program make one number, bank × 128 + program: 1 × 128 + 3 = 131 and 32 × 128 + 3 =
    // 4099. In song mode the same bytes as in the third row give 3 + 4096 + 2048 = 6147 instead. A
    // program change waits for one more byte, so a row ending in its program number asks for
    // nothing until the 0xF8 below.
    struct Case {
        std::vector<uint8_t> bytes;
        int32_t songMode;
        std::vector<int32_t> patterns;
    } cases[] = {
        {{0xC0, 5, 0}, 0, {5}},
        {{0xC0, 5, 6, 7}, 0, {5, 7}},  // 6 completes the first program change
        {{0xB0, 0, 0, 0xB0, 32, 1, 0xC0, 3}, 0, {131}},
        {{0xB0, 32, 32, 0xC0, 3}, 0, {4099}},
        {{0xB0, 0, 0, 0xB0, 32, 1, 0xC0, 3}, 1, {3 | 1 << 12 | 0x800}},
    };
    for (const Case& c : cases) {
        engine().globals.SSongMode = c.songMode;
        feed(c.bytes);
        feed({0xF8});  // ends a waiting program change between cases
        EXPECT_EQ(patternsAsked(), c.patterns);
    }
    engine().globals.SPatLock = 1;
    // The trailing 0 completes the program change, so an empty result comes from the lock and not
    // from a request still waiting.
    feed({0xC0, 9, 0});
    EXPECT_TRUE(patternsAsked().empty()) << "the pattern lock keeps the pattern";
}

TEST_F(MidiInputParserTest, OmniModeChannelFilterAndPadModes) {
    engine().globals.SMidiMode = 1;
    engine().curPart = 4;
    // The wanted channel counts from 1, so 3 matches status 0x92, and the note then goes to the
    // current part 4 instead of the channel's own. As a trigger pad, 48 gives (48 + 12) mod 24 =
    // 12, which is the part, and the note becomes 60. As a slice, 49 gives 13, and the note holds
    // 13 + 1 = 14 above a low byte of 60.
    struct Case {
        int32_t inChannel, padMode;
        std::vector<uint8_t> noteOn;
        bool sounds;
        int32_t part, note;
    } cases[] = {
        {3, -1, {0x90, 60, 100}, false, 0, 0},  // channel 1 while channel 3 is wanted
        {3, -1, {0x92, 60, 100}, true, 4, 60},
        {0, kPadModeTrigger, {0x90, 48, 100}, true, 12, 60},
        {0, kPadModeTrigger, {0x90, 52, 100}, false, 0, 0},  // (52 + 12) mod 24 = 16: no pad
        {0, kPadModeSlice, {0x90, 49, 100}, true, 4, 14 * 256 + 60},
    };
    for (const Case& c : cases) {
        engine().globals.SMidiInChannel = c.inChannel;
        panel.padMode = c.padMode;
        feed(c.noteOn);
        const auto got = notes();
        ASSERT_EQ(got.size(), c.sounds ? 1u : 0u) << "pad mode " << c.padMode;
        if (c.sounds) {
            EXPECT_EQ(got[0].i[2], c.part);
            EXPECT_EQ(got[0].i[0], c.note);
            // Its note off plays the same part and note, whatever changed since.
            engine().curPart = 9;
            // Subtracting 0x10 turns the note on status into the note off of the same channel,
            // 0x92 into 0x82.
            feed({uint8_t(c.noteOn[0] - 0x10), c.noteOn[1], 30});
            const auto off = notes();
            ASSERT_EQ(off.size(), 1u);
            EXPECT_EQ(off[0].type, kMsgNoteOff);
            EXPECT_EQ(off[0].i[2], c.part);
            EXPECT_EQ(off[0].i[0], c.note);
            // Back to the part that the following rows expect.
            engine().curPart = 4;
        }
    }
}

TEST_F(MidiInputParserTest, StepEditorTakesNotesInsteadOfSounding) {
    engine().globals.SMidiMode = 1;
    panel.stepEditorOpen = true;
    panel.padMode = kPadModeKeys;
    feed({0x90, 64, 100});
    // The same open editor gets a slice in this mode: 50 gives (50 + 12) mod 24 = 14, counted from
    // 0, while the keys mode above hands over the note number unchanged.
    panel.padMode = kPadModeSlice;
    feed({0x90, 50, 100});
    EXPECT_TRUE(notes().empty());
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].kind, StepEditorInput::Kind::Note);
    EXPECT_EQ(requests[0].value, 64);
    EXPECT_EQ(requests[1].kind, StepEditorInput::Kind::Slice);
    EXPECT_EQ(requests[1].value, 14);
}

TEST_F(MidiInputParserTest, NoteOnForASoundingKeyOrWithVelocityZeroStopsIt) {
    // A second velocity of 90 must not start the note again: two messages in all, the second a
    // note off. The second round also needs the first to have left key 70 silent.
    for (const uint8_t second : {uint8_t(0), uint8_t(90)}) {
        feed({0x93, 70, 100});
        feed({0x93, 70, second});
        const auto got = notes();
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[1].type, kMsgNoteOff);
        // The note off carries 96 for both second velocities, so neither 0 nor 90 reaches it.
        EXPECT_EQ(got[1].i[1], 96);
        EXPECT_EQ(got[1].i[2], 3);
    }
    feed({0x83, 70, 0});
    EXPECT_TRUE(notes().empty()) << "a note off for a silent key does nothing";
}

TEST_F(MidiInputParserTest, ControllersAndPitchBend) {
    // Pitch bend arrives as a control change numbered 80. Its data bytes 0 and 64 make 64 × 128 =
    // 8192, the centre, which must be 0.5: dividing by 16383 would give about 0.50003 and fail.
    // The controller's 127 must reach a full 1.0.
    feed({0xB5, 74, 127, 0xE2, 0, 64});
    std::vector<QMessage> changes;
    for (const QMessage& m : takeQueuedMessages(engine()))
        if (m.type == kMsgMidiControlChange) changes.push_back(m);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].i[0], 74);
    EXPECT_EQ(changes[0].i[2], 5);
    EXPECT_FLOAT_EQ(changes[0].f[0], 1.0f);
    EXPECT_EQ(changes[1].i[0], 80);
    EXPECT_EQ(changes[1].i[2], 2);
    EXPECT_FLOAT_EQ(changes[1].f[0], 0.5f);
}

TEST(VelocityCurve, Table) {
    // Curve 0 lifts soft notes, in line with 127 × √(64 / 127) ≈ 90.2; curve 1 keeps the velocity,
    // curve 2 lowers it and curve 3 gives 96. The rows for 10 and 0 end at 1, since a velocity of
    // 0 would mean note off.
    struct Case {
        int32_t curve, velocity, expected;
    } cases[] = {{0, 64, 90}, {1, 64, 64}, {2, 10, 1}, {2, 127, 127}, {3, 5, 96}, {1, 1, 1}, {0, 0, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(applyVelocityCurve(c.curve, c.velocity), c.expected) << c.curve << " " << c.velocity;
}

TEST_F(MidiInputParserTest, ClockBytesReachTheFollower) {
    engine().globals.SMidiClockSync = 1;
    struct Case {
        std::vector<std::vector<uint8_t>> messages;
        // The first clock after start or continue marks the position itself, and the timeline sent
        // is 0.01 beat before it: 16 sixteenths / 4 − 0.01 = 3.99.
        float beat;
    } cases[] = {
        {{{0xFA}, {0xF8}}, -0.01f},
        {{{0xF2, 16, 0}, {0xFB}, {0xF8}}, 3.99f},  // continue after song position 16 (four beats)
    };
    for (const Case& c : cases) {
        for (const auto& m : c.messages) feed(m);
        std::vector<float> timelines;
        for (const QMessage& m : takeQueuedMessages(engine()))
            if (m.type == kMsgMidiClockTimeline) timelines.push_back(m.f[0]);
        ASSERT_EQ(timelines.size(), 1u);
        EXPECT_NEAR(timelines[0], c.beat, 1e-5);
        midiClockDetected = true;
        // Stops the follower before the next case. What this queues is read by that case, whose
        // count of one would show a timeline sent on stop.
        feed({0xFC});
    }
}

}  // namespace
}  // namespace tonvaro::test
