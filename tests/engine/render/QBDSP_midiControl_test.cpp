#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/QBDSP.h"
#include "engine/core/QBParameters.h"
#include "engine/core/QMessage.h"
#include "engine/render/QBATM.h"
#include "tests/engine/render/MidiTestEngine.h"

namespace tonvaro {
namespace {

using test::makeMidiEngine;
using test::sendMidi;

constexpr int kCutoff = 12, kLevel = 5, kMute = 27;
constexpr QBParam kPart3Cutoff = 3 * 64 + kCutoff;

const one_parameter& row(int number) { return *partParameterByNumber(number); }

// A part parameter's value on the normalized scale controllers use.
float normalized(const QBDSP& e, QBParam address) {
    return plainToNormalized(row(partParamNumber(address)), e.getParameter(address));
}

void setNormalized(QBDSP& e, QBParam address, float v) {
    e.setParameter(address, normalizedToPlain(row(partParamNumber(address)), v), 0);
}

TEST(MidiControl, Controller7SetsTheChannelsPartLevelAndAsksForARedraw) {
    auto e = makeMidiEngine();
    sendMidi(*e, {0xB2, 7, 127});
    EXPECT_FLOAT_EQ(e->getParameter(partParamAddress(2, kLevel)), 1.0f);
    EXPECT_EQ(test::refreshedAddresses(*e), (std::vector<int32_t>{int32_t(partParamAddress(2, kLevel))}));

    // In the one-channel mode the current part takes every channel.
    e->globals.SMidiMode = 1;
    e->curPart = 9;
    sendMidi(*e, {0xB2, 7, 0});
    EXPECT_FLOAT_EQ(e->getParameter(partParamAddress(9, kLevel)), 0.0f);
    EXPECT_FLOAT_EQ(e->getParameter(partParamAddress(2, kLevel)), 1.0f);
}

TEST(MidiControl, QueuedControllerChangesAndControllersBeyond127) {
    auto e = makeMidiEngine();
    QMessage m;
    m.type = kMsgMidiControlChange;
    m.i[0] = 7 | 0x100;  // only the low byte is the controller
    m.i[2] = 4;
    m.f[0] = 1.0f;
    e->tavEnqueue(m);
    e->dequeueMessages();
    EXPECT_FLOAT_EQ(e->getParameter(partParamAddress(4, kLevel)), 1.0f);

    // No controller above 127 exists: nothing is read past the map.
    (void)test::refreshedAddresses(*e);
    for (int cc : {128, 200, 255, -1}) e->midiControlChange(cc, 0.5f, 4);
    EXPECT_TRUE(test::refreshedAddresses(*e).empty());
    EXPECT_FLOAT_EQ(e->getParameter(partParamAddress(4, kLevel)), 1.0f);
}

TEST(MidiControl, RelativeKindsMoveByOneStepInTheirDirections) {
    struct Case {
        int kind, value;
        float steps;  // change in 1/127 of the range
    };
    const Case cases[] = {
        {1, 65, 1}, {1, 63, -1}, {1, 64, 0}, {1, 70, 6},  // around 64
        {2, 1, -1}, {2, 127, 1}, {2, 0, 0},  {2, 5, -5},  // around 0 and 127
    };
    for (const Case& c : cases) {
        auto e = makeMidiEngine();
        e->midimaptypes[74] = uint16_t(c.kind);
        setNormalized(*e, kPart3Cutoff, 0.5f);
        e->midiControlChange(74, float(c.value) / 127.0f, 3);
        EXPECT_NEAR(normalized(*e, kPart3Cutoff), 0.5f + c.steps / 127.0f, 1e-5f)
            << "kind " << c.kind << " value " << c.value;
    }

    // The "Relative Midi" setting: 0 turns relative controllers absolute,
    // 2 and 3 force a kind.
    struct Forced {
        int setting, value;
        float expected;
    };
    for (const Forced f : {Forced{0, 65, 65.0f / 127.0f}, Forced{2, 65, 0.5f + 1.0f / 127.0f},
                           Forced{3, 1, 0.5f - 1.0f / 127.0f}}) {
        auto e = makeMidiEngine();
        e->midimaptypes[74] = 2;
        e->globals.SRelativeMidi = f.setting;
        setNormalized(*e, kPart3Cutoff, 0.5f);
        e->midiControlChange(74, float(f.value) / 127.0f, 3);
        EXPECT_NEAR(normalized(*e, kPart3Cutoff), f.expected, 1e-5f) << "setting " << f.setting;
    }

    // Held at the ends of the range.
    auto e = makeMidiEngine();
    e->midimaptypes[74] = 1;
    setNormalized(*e, kPart3Cutoff, 1.0f);
    e->midiControlChange(74, 100.0f / 127.0f, 3);
    EXPECT_FLOAT_EQ(normalized(*e, kPart3Cutoff), 1.0f);
}

TEST(MidiControl, LearnMapsTheMovedControllerAndClearsOtherMappingsOfTheTarget) {
    auto e = makeMidiEngine();
    e->midimap[20] = kCutoff;  // a second controller on the cutoff
    e->midimaptypes[20] = 1;
    e->startMidiLearn(kCutoff);
    e->midiControlChange(71, 0.25f, 3);  // "Filter Reso"'s controller drives the armed target
    EXPECT_FLOAT_EQ(normalized(*e, kPart3Cutoff), 0.25f);
    EXPECT_FLOAT_EQ(e->getParameter(partParamAddress(3, 13)), row(13).def);
    EXPECT_EQ(e->midiLearnCC, 71);

    e->confirmMidiLearn();
    EXPECT_EQ(e->midimap[71], kCutoff);
    for (int cc : {20, 74}) {
        EXPECT_EQ(e->midimap[cc], 0) << cc;
        EXPECT_EQ(e->midimaptypes[cc], 0) << cc;
    }
    EXPECT_EQ(e->midiLearnParameter, 0);
    EXPECT_EQ(e->midiLearnCC, 0);

    // Learning without moving a controller changes nothing.
    e->startMidiLearn(kLevel);
    e->confirmMidiLearn();
    EXPECT_EQ(e->midimap[7], kLevel);

    // Nor a controller left over when nothing is armed.
    e->midiLearnCC = 7;
    e->confirmMidiLearn();
    EXPECT_EQ(e->midimap[7], kLevel);
}

TEST(MidiControl, LearnDetectsRelativeEncodersFromTheirValues) {
    struct Case {
        std::vector<int> values;  // repeated over a quick run of messages
        int kind;
    };
    const Case cases[] = {
        {{65, 63, 66, 64}, 1},            // around 64
        {{1, 127, 2, 126}, 2},            // around 0 and 127
        {{10, 40, 70, 100, 120, 30}, 0},  // a knob sweeping
    };
    for (const Case& c : cases) {
        auto e = makeMidiEngine();
        e->startMidiLearn(kCutoff);
        for (int n = 0; n < 20; ++n) e->midiControlChange(21, float(c.values[n % c.values.size()]) / 127.0f, 0);
        EXPECT_EQ(e->midiLearnCCType, c.kind) << "expected kind " << c.kind;
        e->confirmMidiLearn();
        EXPECT_EQ(e->midimap[21], kCutoff);
        EXPECT_EQ(e->midimaptypes[21], c.kind);
    }

    // With "Relative Midi" off nothing is detected.
    auto e = makeMidiEngine();
    e->globals.SRelativeMidi = 0;
    e->startMidiLearn(kCutoff);
    for (int n = 0; n < 20; ++n) e->midiControlChange(21, n % 2 ? 65.0f / 127 : 63.0f / 127, 0);
    EXPECT_EQ(e->midiLearnCCType, 0);
}

TEST(MidiControl, KnobCatchWaitsUntilTheKnobReachesTheStoredValue) {
    auto e = makeMidiEngine();
    e->globals.SMidiKnobMode = 1;
    setNormalized(*e, kPart3Cutoff, 0.5f);
    sendMidi(*e, {0xB3, 74, 25});  // about 0.2
    sendMidi(*e, {0xB3, 74, 38});  // about 0.3
    EXPECT_FLOAT_EQ(normalized(*e, kPart3Cutoff), 0.5f);
    EXPECT_TRUE(test::refreshedAddresses(*e).empty());
    sendMidi(*e, {0xB3, 74, 76});  // crosses 0.5: takes over
    EXPECT_FLOAT_EQ(normalized(*e, kPart3Cutoff), 76.0f / 127.0f);
    sendMidi(*e, {0xB3, 74, 20});  // caught: follows at once
    EXPECT_FLOAT_EQ(normalized(*e, kPart3Cutoff), 20.0f / 127.0f);

    // A value set elsewhere must be caught again.
    e->safeSetParameter(kPart3Cutoff, 0.9f);
    e->dequeueMessages();
    sendMidi(*e, {0xB3, 74, 30});
    EXPECT_FLOAT_EQ(normalized(*e, kPart3Cutoff), 0.9f);
    sendMidi(*e, {0xB3, 74, 114});  // within 1/64 of 0.9
    EXPECT_FLOAT_EQ(normalized(*e, kPart3Cutoff), 114.0f / 127.0f);

    // The same controller on another part is bound anew.
    setNormalized(*e, partParamAddress(4, kCutoff), 0.5f);
    sendMidi(*e, {0xB4, 74, 10});
    EXPECT_FLOAT_EQ(normalized(*e, partParamAddress(4, kCutoff)), 0.5f);
    EXPECT_EQ(e->midiBonds, 2);
}

TEST(MidiControl, KnobCatchKeepsAtMost256Bonds) {
    auto e = makeMidiEngine();
    e->globals.SMidiKnobMode = 1;
    for (int cc = 1; cc < 128; ++cc) e->midimap[cc] = kCutoff;
    for (int channel = 0; channel < 3; ++channel)
        for (int cc = 1; cc < 128; ++cc)
            if (cc != 120 && cc != 121 && cc != 123) e->midiControlChange(cc, 0.1f, channel);
    EXPECT_EQ(e->midiBonds, 256);
}

TEST(MidiControl, MuteAliasSetsOrTogglesThePartMute) {
    struct Case {
        int learnMutes, value, startMuted, expectedMuted;
    };
    const Case cases[] = {
        {1, 127, 0, 1}, {1, 0, 1, 0},    // a switch: the value decides
        {0, 127, 0, 0}, {0, 0, 0, 1},    // a button: the release toggles
        {0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        auto e = makeMidiEngine();
        e->midimap[40] = 0x8235;  // part 5's mute
        e->globals.SLearnMutes = c.learnMutes;
        e->setParameter(partParamAddress(5, kMute), float(c.startMuted), 0);
        (void)test::refreshedAddresses(*e);
        e->midiControlChange(40, float(c.value) / 127.0f, 0);
        EXPECT_EQ(e->partRecord(5).muted, c.expectedMuted)
            << "learn mutes " << c.learnMutes << " value " << c.value << " muted " << c.startMuted;
        if (c.expectedMuted != c.startMuted) {
            EXPECT_EQ(test::refreshedAddresses(*e), (std::vector<int32_t>{int32_t(partParamAddress(5, kMute))}));
        }
    }

    // The other aliases drive their part parameter of the alias's part.
    auto e = makeMidiEngine();
    e->midimap[41] = 0x8227;  // part 7's level
    e->midiControlChange(41, 1.0f, 0);
    EXPECT_FLOAT_EQ(e->getParameter(partParamAddress(7, kLevel)), 1.0f);
}

TEST(MidiControl, CommandCodesGoToTheFrontPanelOnly) {
    auto e = makeMidiEngine();
    e->midimap[20] = 0x8013;  // the data knob
    e->midimaptypes[20] = 1;
    e->midiControlChange(20, 1.0f, 0);
    EXPECT_TRUE(test::takeRequests(*e).empty());  // no panel

    test::MidiTestUnit unit;
    e->audioUnit = &unit;
    e->midiControlChange(20, 65.0f / 127.0f, 0);
    e->drainPanelRequests(&unit.panel);
    EXPECT_EQ(unit.panel.calls, (std::vector<std::string>{"specialMidiControl 32787 65 1"}));
    EXPECT_EQ(e->midiLearnCCType, 1);  // the data knob keeps its kind
}

TEST(MidiControl, IntegerParametersTakeTheNearestWholeValue) {
    auto e = makeMidiEngine();
    e->midimaptypes[104] = 1;  // "Insert FX": integer rows are never relative
    e->midiControlChange(104, 70.0f / 127.0f, 2);
    EXPECT_EQ(e->partRecord(2).ifxON, 1);
    e->midiControlChange(104, 60.0f / 127.0f, 2);
    EXPECT_EQ(e->partRecord(2).ifxON, 0);
}

TEST(MidiControl, ControllerMovesAreRecordedWhileRecording) {
    // Outside song mode: the part's automation, after an undo request for it.
    auto e = makeMidiEngine();
    e->playMode = 5;
    sendMidi(*e, {0xB3, 74, 127});
    auto requests = test::takeRequests(*e);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, PanelRequestKind::UndoForAutomation);
    EXPECT_EQ(requests[0].a, 3);
    EXPECT_EQ(e->recordingAutomation, 2);
    QBATM& part3 = *e->partRecord(3).automator;
    ASSERT_EQ(part3.recorderCount, 1);
    EXPECT_EQ(part3.tracks[0].parameterCode, kCutoff);
    sendMidi(*e, {0xB3, 74, 0});  // later moves are registered, with no new undo step
    EXPECT_FLOAT_EQ(part3.tracks[0].heldValue, 0.0f);
    EXPECT_TRUE(test::takeRequests(*e).empty());

    // The master effect pad's X: the pattern automation.
    e = makeMidiEngine();
    e->playMode = 5;
    e->midiControlChange(102, 1.0f, 0);
    requests = test::takeRequests(*e);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].a, -1);
    EXPECT_EQ(e->Automator->tracks[0].parameterCode, 1028);

    // Song mode: the song automation, after an undo request for the song.
    e = makeMidiEngine();
    e->playMode = 5;
    e->globals.SSongMode = 1;
    sendMidi(*e, {0xB3, 74, 127});
    requests = test::takeRequests(*e);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, PanelRequestKind::UndoForCurrentSong);
    EXPECT_EQ(e->AutomatorSM[e->PS]->tracks[0].parameterCode, int32_t(kPart3Cutoff));
    EXPECT_EQ(e->partRecord(3).automator->recorderCount, 0);

    // Not while merely playing.
    e = makeMidiEngine();
    sendMidi(*e, {0xB3, 74, 127});
    EXPECT_EQ(e->partRecord(3).automator->recorderCount, 0);
    EXPECT_TRUE(test::takeRequests(*e).empty());
}

TEST(MidiControl, AllNotesAndSoundsOff) {
    auto e = makeMidiEngine();
    e->midiNoteON(60, 100, 0, 3, 0);
    e->midiNoteON(61, 100, 0, 4, 0);
    sendMidi(*e, {0xB3, 123, 0});
    EXPECT_EQ(e->noteStack[3].size(), 0);
    EXPECT_EQ(e->noteStack[4].size(), 1);
    sendMidi(*e, {0xB0, 120, 0});
    EXPECT_EQ(e->noteStack[4].size(), 0);
    EXPECT_TRUE(test::startedVoices(*e).empty());
}

}  // namespace
}  // namespace tonvaro
