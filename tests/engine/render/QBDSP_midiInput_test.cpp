/*
 * Feeds raw MIDI bytes into the engine's event handler and checks what they leave behind: the
 * stack of held notes per part, the echo queue for MIDI output, the parameter values and the
 * requests waiting for the front panel. Tests build a new engine, push bytes in through sendMidi
 * and then read engine state directly, so no audio has to be rendered. Requests for the panel are
 * only queued by the handler; they are either taken off the queue for inspection or drained into a
 * fake panel that logs its calls. The last test repeats a mix of such events and demands that none
 * of them allocates.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/QBDSP.h"
#include "engine/core/QBParameters.h"
#include "tests/engine/render/MidiTestEngine.h"
#include "tests/support/AllocationCounter.h"

namespace tonvaro {
namespace {

using test::makeMidiEngine;
using test::sendMidi;

// Notes held on a part, oldest first.
std::vector<int> held(const QBDSP& engine, int part) {
    std::vector<int> keys;
    for (int i = 0; i < engine.noteStack[part].size(); ++i) keys.push_back(engine.noteStack[part][i]);
    return keys;
}

TEST(MidiInput, NotesPlayTheChannelsPartAndAreNotEchoed) {
    auto e = makeMidiEngine();
    // The low four bits of the status byte pick the part: 0x93 is a note-on with channel bits 3,
    // so key 60 is held on part 3.
    sendMidi(*e, {0x93, 60, 100});
    EXPECT_EQ(held(*e, 3), (std::vector<int>{60}));
    EXPECT_TRUE(e->midiNotes[3][60].on);
    EXPECT_TRUE(test::takeMidi(*e).empty());  // the host already has its own input

    // The instrument's own pad on part 3 is echoed on output 3, channel 4.
    e->midiNoteON(62, 90, 0, 3, 0);
    // The status byte counts channels from zero, so 0x93 is channel 4. Only the pad's key 62
    // appears; the earlier key 60 came in as MIDI and left nothing to send.
    EXPECT_EQ(test::takeMidi(*e), (std::vector<test::MidiOut>{{0, 0x93, 62, 90, 3}}));

    // Keys from MIDI input and from pads share one stack per part, so this release must remove 60
    // and leave the pad's 62 held.
    sendMidi(*e, {0x83, 60, 40});
    EXPECT_EQ(held(*e, 3), (std::vector<int>{62}));
    EXPECT_FALSE(e->midiNotes[3][60].on);
}

TEST(MidiInput, MalformedEventsAreIgnored) {
    const std::vector<std::vector<int>> events = {
        {0x90, 60},          // note-on without velocity
        {0x90, 60, 100, 1},  // four bytes
        {0x90},              // status alone
        {0x90, 128, 100},    // data byte out of range
        {0x90, 60, 128},
        {0xA0, 60, 100},     // aftertouch
        {0xD0, 60},          // channel pressure
        {0xF8},              // clock
    };
    for (const auto& bytes : events) {
        // A new engine per event keeps one wrongly accepted message from showing up in the cases
        // after it.
        auto e = makeMidiEngine();
        RenderEvent event;
        event.eventType = RenderEventType::MIDI;
        // The length field keeps the true byte count while the copy below stops at three bytes.
        // The four-byte case therefore carries a valid note-on in its data and can be rejected by
        // its length alone.
        event.midi.length = uint16_t(bytes.size());
        for (size_t i = 0; i < bytes.size() && i < 3; ++i) event.midi.data[i] = uint8_t(bytes[i]);
        e->handleOneEvent(event);
        EXPECT_TRUE(held(*e, 0).empty()) << bytes.size() << " bytes, status " << bytes[0];
        EXPECT_TRUE(test::takeRequests(*e).empty());
    }
}

TEST(MidiInput, NoteOnVelocityZeroOrRepeatedEndsTheHeldNoteAndStartsNothing) {
    auto e = makeMidiEngine();
    sendMidi(*e, {0x90, 60, 100});
    sendMidi(*e, {0x90, 60, 0});
    EXPECT_TRUE(held(*e, 0).empty());
    EXPECT_FALSE(e->midiNotes[0][60].on);
    const auto voices = test::startedVoices(*e);
    // One voice in total means the velocity 0 message took the note-off path and did not start a
    // second voice.
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_NE(voices[0]->noteEndType, 0);  // released

    sendMidi(*e, {0x90, 62, 100});
    sendMidi(*e, {0x90, 62, 100});  // still held: ends it
    EXPECT_TRUE(held(*e, 0).empty());
    EXPECT_FALSE(e->midiNotes[0][62].on);
    sendMidi(*e, {0x90, 62, 100});  // and the next one plays again
    EXPECT_EQ(held(*e, 0), (std::vector<int>{62}));
}

TEST(MidiInput, OneChannelTriggerLayoutSelectsThePartByNote) {
    struct Case {
        int note, part;  // part -1: ignored
    };
    // In the cases that play, the part is the note minus 36: 48 gives 12, 40 gives 4 and 51 gives
    // 15. Note 56 would give 20, which is beyond the last part, so it is ignored.
    for (const Case c : {Case{48, 12}, Case{40, 4}, Case{56, -1}, Case{36, 0}, Case{51, 15}}) {
        auto e = makeMidiEngine();
        e->globals.SMidiMode = 1;
        e->triggerMidiMode = true;
        // Neither the current part 7 nor the channel bits 5 of the message may influence the
        // choice while the trigger layout is on.
        e->curPart = 7;
        sendMidi(*e, {0x95, c.note, 100});
        for (int p = 0; p < kParts; ++p) {
            // The incoming note only selects the part. The part itself is played at key 60,
            // whichever trigger note arrived.
            const std::vector<int> expected = p == c.part ? std::vector<int>{60} : std::vector<int>{};
            EXPECT_EQ(held(*e, p), expected) << "note " << c.note << " part " << p;
        }
        // The note-off finds the part through the channel the note came on.
        sendMidi(*e, {0x85, c.note, 0});
        if (c.part >= 0) { EXPECT_TRUE(held(*e, c.part).empty()); }
    }

    // Without the layout every channel plays the current part.
    auto e = makeMidiEngine();
    e->globals.SMidiMode = 1;
    e->curPart = 7;
    sendMidi(*e, {0x9A, 50, 100});
    EXPECT_EQ(held(*e, 7), (std::vector<int>{50}));
}

TEST(MidiInput, ProgramChangeWithBankSelectOpensPatterns) {
    struct Case {
        int msb, lsb, program, pattern;
    };
    // Bank LSB 1 adds 128, so program 5 becomes 128 + 5 = 133. Both cases with MSB 1 lie far
    // beyond that and are expected to end at 255.
    for (const Case c : {Case{0, 1, 5, 133}, Case{1, 0, 5, 255}, Case{1, 1, 0, 255}, Case{0, 0, 17, 17}}) {
        for (bool withPanel : {true, false}) {
            auto e = makeMidiEngine();
            test::MidiTestUnit unit;
            unit.shown = withPanel;
            e->audioUnit = &unit;
            sendMidi(*e, {0xB0, 0, c.msb});
            sendMidi(*e, {0xB0, 32, c.lsb});
            sendMidi(*e, {0xC0, c.program});
            const auto requests = test::takeRequests(*e);
            // A single request after three messages shows that the two bank select controllers
            // queue nothing themselves.
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].kind, withPanel ? PanelRequestKind::OpenPattern2 : PanelRequestKind::LoadPattern);
            EXPECT_EQ(requests[0].a, c.pattern) << c.msb << "/" << c.lsb << "/" << c.program;
        }
    }

    // The bank stays selected for later program changes; the panel opens it.
    auto e = makeMidiEngine();
    test::MidiTestUnit unit;
    e->audioUnit = &unit;
    sendMidi(*e, {0xB0, 32, 1});
    sendMidi(*e, {0xC0, 2});
    sendMidi(*e, {0xC0, 3});
    // Draining replays the queued requests in order on the fake panel: 128 + 2 = 130, then 128 + 3
    // = 131.
    e->drainPanelRequests(&unit.panel);
    EXPECT_EQ(unit.panel.calls, (std::vector<std::string>{"openPattern2 130", "openPattern2 131"}));
}

TEST(MidiInput, PitchBendDrivesController80) {
    auto e = makeMidiEngine();
    const one_parameter& pitch = *partParameterByNumber(4);  // "Osc Pitch", controller 80's default
    // The bend value is 14 bits with the low seven first: 96 * 128 = 12288, and 12288 / 16384 =
    // 0.75.
    sendMidi(*e, {0xE2, 0, 96});                             // three quarters up
    EXPECT_FLOAT_EQ(e->getParameter(partParamAddress(2, 4)), normalizedToPlain(pitch, 0.75f));

    e->midimap[80] = 5;  // remapped: the bend follows
    // 32 * 128 = 4096 of 16384 is 0.25, and it must now arrive at parameter 5 instead of 4.
    sendMidi(*e, {0xE2, 0, 32});
    EXPECT_FLOAT_EQ(e->getParameter(partParamAddress(2, 5)), 0.25f);
}

TEST(MidiInput, HandlingEventsAllocatesNothing) {
    auto e = makeMidiEngine();
    test::MidiTestUnit unit;
    e->audioUnit = &unit;
    e->globals.SMidiKnobMode = 1;
    e->midimap[20] = 0x8013;
    e->playMode = 5;
    // Counting starts after the engine, the unit and the mapping are set up, so only event
    // handling is measured.
    test::AllocationCounter allocations;
    for (int round = 0; round < 4; ++round) {
        sendMidi(*e, {0x93, 60, 100});
        sendMidi(*e, {0x83, 60, 0});
        sendMidi(*e, {0xB3, 74, 20 + round});  // knob catch, then recording
        sendMidi(*e, {0xB3, 20, 64});          // a command code for the panel
        sendMidi(*e, {0xB3, 7, 127});
        sendMidi(*e, {0xE3, 0, 64});
        sendMidi(*e, {0xC3, 5});
    }
    EXPECT_EQ(allocations.count(), 0u);
}

}  // namespace
}  // namespace tonvaro
