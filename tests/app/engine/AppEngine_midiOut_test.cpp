/*
 * Drives the engine through its thread-safe note and controller calls, or directly through a step
 * or a controller send, and compares the bytes and host times that reach a recording output.
 * Queued events are sent when the next block is rendered, so those tests note the block's start
 * time, render, and then read the messages. Direct calls take their time from currentHostTime,
 * which the tests set themselves. Each message is expected on the channel of its part.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/QBParameters.h"
#include "tests/app/engine/AppAudioFixture.h"
#include "tests/app/engine/RecordingMidiOutput.h"

// The app's MIDI output: what the engine plays leaves at the host time of
// its frame offset, on the part's channel, only while MIDI output is on.
namespace tonvaro {
namespace {

class AppMidiOutTest : public test::AppAudioTest {
protected:
    void SetUp() override {
        engine().midiOut = &out;
        engine().globals.SVirtualMidiOut = 1;
    }
    // `out` is destroyed before the members of the base class, so the engine has to let go of it
    // here.
    void TearDown() override { engine().midiOut = nullptr; }

    // Gives the host time, in nanoseconds, of a frame counted from the block's start, rounded to
    // the nearest. At 48000 frames a second, frame 100 would lie 2083333 ns after the start.
    uint64_t atFrame(double frame, uint64_t blockStart) const {
        return blockStart + uint64_t(std::llround(1e9 * frame / kRate));
    }

    test::RecordingMidiOutput out;
};

TEST_F(AppMidiOutTest, NotesLeaveAtTheHostTimeOfTheirOffset) {
    // Read before rendering, because the offsets 100 and 200 count from the start of the block
    // that is about to be played.
    const uint64_t blockStart = now;
    engine().safeMidiNoteOn(60, 100, 100, true, 3, 0);
    engine().safeMidiNoteOff(60, 64, 200, true, 3, 0);
    renderBlock();
    const auto sent = out.messages();
    ASSERT_EQ(sent.size(), 2u);
    // The status byte is 0x90 for note-on or 0x80 for note-off plus the channel, so part 3 gives
    // 0x93 here and 0x83 below.
    EXPECT_EQ(sent[0].bytes, (std::array<uint8_t, 3>{0x93, 60, 100}));
    EXPECT_EQ(sent[0].hostTime, atFrame(100, blockStart));
    EXPECT_EQ(sent[1].bytes, (std::array<uint8_t, 3>{0x83, 60, 64}));
    EXPECT_EQ(sent[1].hostTime, atFrame(200, blockStart));
}

TEST_F(AppMidiOutTest, WhatIsSentDependsOnSourceOutputAndExport) {
    struct Case {
        const char* what;
        int32_t source;
        int32_t virtualOut;
        bool destination;
        int32_t exporting;
        size_t sent;
    } cases[] = {
        {"a pad's note", 0, 1, false, 0, 1},
        {"a note from MIDI input is never echoed", 2, 1, true, 0, 0},
        {"no virtual output and no destination", 0, 0, false, 0, 0},
        {"a connected destination alone", 0, 0, true, 0, 1},
        {"nothing during an export", 0, 1, true, 1, 0},
    };
    for (const Case& c : cases) {
        out.clear();
        out.connected = c.destination;
        engine().globals.SVirtualMidiOut = c.virtualOut;
        exportingAudio = c.exporting;
        // The last argument tells where the note came from; 2 stands for MIDI input, whose notes
        // stay unsent even with both outputs available.
        engine().safeMidiNoteOn(62, 90, 0, true, 0, c.source);
        if (c.exporting != 0) {
            engine().renderAppBlock(kBlock, std::nullopt);
        } else {
            renderBlock();
        }
        exportingAudio = 0;
        EXPECT_EQ(out.messages().size(), c.sent) << c.what;
        // Ends the note after the count has been checked; whatever this sends is dropped by
        // out.clear() at the top of the next round.
        engine().safeAllNotesOff(0);
        renderBlock();
    }
}

TEST_F(AppMidiOutTest, AStepSendsItsNoteOffJustBeforeItsEnd) {
    renderBlock();
    const uint64_t blockStart = now;
    one_part_param& part = engine().partRecord(5);
    part.notes[0].midinote[0] = 48;
    // -1 leaves the other three note places of the step empty, so one note-on and one note-off are
    // all that may arrive.
    part.notes[0].midinote[1] = part.notes[0].midinote[2] = part.notes[0].midinote[3] = -1;
    part.notes[0].vel = 100;
    part.notes[0].stroke = 0;
    part.notes[0].len = 1.0;
    part.noteLength = 1.0f;
    out.clear();
    // The front panel's preview plays a step through the same routine.
    engine().currentHostTime = blockStart;
    engine().triggerStep(engine().partRecord(5), 0, 10, 0, 0);
    const auto sent = out.messages();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].bytes[0], 0x95);
    EXPECT_EQ(sent[0].bytes[1], 48);
    EXPECT_EQ(sent[0].hostTime, atFrame(10, blockStart));
    EXPECT_EQ(sent[1].bytes[0], 0x85);
    // The note-off comes 0.98 of the note's whole-frame length after its start.
    const double lengthFrames = double(sent[1].hostTime - sent[0].hostTime) * kRate / 1e9 / 0.98;
    // Dividing by 0.98 undoes the early release. A result within 0.001 of a whole number shows
    // that the length is made whole before it is shortened; the tolerance absorbs the rounding of
    // host times to nanoseconds.
    EXPECT_GT(lengthFrames, 100.0);
    EXPECT_NEAR(lengthFrames, std::round(lengthFrames), 1e-3);
}

TEST_F(AppMidiOutTest, ALearnedControllerIsSentForItsParameter) {
    engine().globals.SMidiCCSend = 1;
    engine().midimap[20] = 13;  // part parameter 13 of every part
    engine().midimap[21] = 13;
    engine().currentHostTime = 5000;
    // Addresses run 64 to a part, so 2 * 64 + 13 = 141 is parameter 13 of part 2. Controllers 20
    // and 21 are both mapped to it, and the lower one is sent.
    engine().sendMidiControlChange(2 * 64 + 13, 99, 2);
    const auto sent = out.messages();
    ASSERT_EQ(sent.size(), 1u) << "only the first controller learned for it";
    EXPECT_EQ(sent[0].bytes, (std::array<uint8_t, 3>{0xB2, 20, 99}));
    EXPECT_EQ(sent[0].hostTime, 5000u);

    out.clear();
    engine().globals.SMidiCCSend = 0;
    engine().sendMidiControlChange(2 * 64 + 13, 99, 2);
    EXPECT_TRUE(out.messages().empty()) << "\"Send Midi CC\" off";
}

TEST_F(AppMidiOutTest, AnIncomingControllerOnAContinuousParameterIsEchoed) {
    engine().globals.SMidiCCSend = 1;
    engine().globals.SMidiMode = 0;
    renderBlock();
    const uint64_t blockStart = now;
    // Controller 74 is mapped to a continuous part parameter by default;
    // a controller mapped to a switch is not echoed.
    const one_parameter* row = parameterByNumber(engine().midimap[74]);
    ASSERT_TRUE(row);
    ASSERT_EQ(row->kind, kFloat);
    engine().safeMidiControlChange(74, 0, false, 4, 0.5f);
    renderBlock();
    auto sent = out.messages();
    ASSERT_EQ(sent.size(), 1u);
    // 0.5 * 127 is 63.5 and 63 is expected, so the value is cut down to a whole number, not
    // rounded up.
    EXPECT_EQ(sent[0].bytes, (std::array<uint8_t, 3>{0xB4, 74, 63}));
    EXPECT_EQ(sent[0].hostTime, blockStart);
}

}  // namespace
}  // namespace tonvaro
