/*
 * Covers the hand-over between other threads and the render thread. Calls with the safe prefix put
 * messages in a queue, which process or dequeueMessages drains into the typed fields, while the
 * plain value of a parameter is readable straight away. Two rings carry news the other way:
 * addresses to refresh and requests for the front panel. The tests run the drain themselves, so
 * they decide exactly when a message takes effect, and they count allocations where rendering must
 * not make any.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "engine/core/AudioUnitServices.h"
#include "engine/core/QBDSP.h"
#include "engine/core/waitForRenderCycle.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/RecordingFrontPanel.h"

namespace tonvaro {
namespace {

// The engine's protected render operations, opened for tests.
class TestEngine : public QBDSP {
public:
    using QBDSP::handleParameterEvent;
    using QBDSP::process;
};

std::unique_ptr<TestEngine> makeEngine() { return std::make_unique<TestEngine>(); }

TEST(EngineRecord, ConstructionDefaults) {
    auto e = makeEngine();
    EXPECT_EQ(e->PS, 0);
    EXPECT_EQ(e->duduvaPatternNumber, -1);
    EXPECT_EQ(e->patternNumber, -1);
    EXPECT_EQ(e->patternParams.patternLength, 1);
    EXPECT_EQ(e->patternParams.stepsPerBar, 16);
    EXPECT_EQ(e->currentTempo, 120.0);
    EXPECT_FALSE(e->duduvaPatternReady.load());
    for (const auto& v : e->tavVoice) {
        EXPECT_FALSE(v.on);
        EXPECT_EQ(v.sampleStartOffset, 0);
        EXPECT_EQ(v.envelopeOffsetON, -1);
        EXPECT_EQ(v.envelopeOffsetOFF, -1);
    }
    // The part number is its index within the bank, so bank 1 repeats the numbers of bank 0.
    EXPECT_EQ(e->_partParams[1][7].partNumber, 7);
    EXPECT_EQ(e->_partParams[0][0].notes[5].midinote[2], -1);
}

TEST(MessageQueue, AllSoundsOffEndsTheDrain) {
    auto e = makeEngine();
    e->safeSetParameter(1038, 140);
    // Address 204: part 3, number 12, the filter cutoff.
    e->safeSetParameter(3 * 64 + 12, 0.25f);
    // Messages queued ahead of this one are applied in the same drain. The drain then stops here,
    // so the swing change behind it needs a second call.
    e->safeAllSoundsOff();
    e->safeSetParameter(1039, 0.3f);

    e->dequeueMessages();
    EXPECT_EQ(e->patternParams.tempo, 140.0f);
    EXPECT_EQ(e->partRecord(3).filterCutoff, 0.25f);
    EXPECT_TRUE(e->fadeout);
    EXPECT_EQ(e->patternParams.swing, 0.0f);  // waits for the next span
    EXPECT_FALSE(e->msg_queue.empty());

    e->dequeueMessages();
    EXPECT_FLOAT_EQ(e->patternParams.swing, 0.3f);
    EXPECT_TRUE(e->msg_queue.empty());
}

TEST(MessageQueue, PlainValueIsReadableBeforeTheRenderThreadApplies) {
    auto e = makeEngine();
    e->safeSetParameter(1038, 140);
    EXPECT_EQ(e->getParameter(1038), 140.0f);
    // Setting from outside updates the plain copy at once, but the typed field belongs to the
    // drain and keeps its default until then.
    EXPECT_EQ(e->patternParams.tempo, 120.0f);  // typed field not yet applied
    e->safeSetParameter(2 * 64 + 5, 0.5f);
    EXPECT_EQ(e->getParameter(2 * 64 + 5), 0.5f);
    e->safeSetParameter(2074, 0.25f);
    EXPECT_EQ(e->getParameter(2074), 0.25f);
}

TEST(MessageQueue, NegativeNotesAreDropped) {
    auto e = makeEngine();
    // The check comes before queueing, so a negative note never reaches the code that would use it
    // as an index.
    e->safeMidiNoteOn(-1, 100, 0, true, 0, 0);
    e->safeMidiNoteOff(-5, 100, 0, true, 0, 0);
    EXPECT_TRUE(e->msg_queue.empty());
    e->safeMidiNoteOn(60, 100, 0, true, 0, 0);
    EXPECT_FALSE(e->msg_queue.empty());
}

TEST(MessageQueue, NoteFramePlacement) {
    auto e = makeEngine();
    e->kSAMPLERATE = 48000;
    e->kMIDILATENCY = 0.001f;
    // Host time here runs in nanoseconds, which makes a current time of 5'000'000'000 equal to 5
    // seconds.
    e->secondsToHostTime = 1e9;
    e->currentHostTime = 5'000'000'000ULL;

    struct Case {
        const char* name;
        uint64_t time;
        bool isOffset;
        int32_t expected;
    };
    // Host times become frames as (time ahead + latency) × rate, so a note due at the span start
    // lands at 0.001 × 48000 = 48. One a second in the past would be negative and is held at 0.
    const Case cases[] = {
        {"offset flag", 123, true, 123},
        {"time zero", 0, false, 0},
        {"host time 10 ms ahead", 5'010'000'000ULL, false, 528},  // (0.010 + 0.001) × 48000
        {"host time at the span start", 5'000'000'000ULL, false, 48},
        {"host time long past", 4'000'000'000ULL, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QMessage m;
        m.type = kMsgNoteOn;
        // With this flag set, the time field is already a frame offset and is returned as it is,
        // without the latency.
        m.i[3] = c.isOffset;
        m.ui64 = c.time;
        EXPECT_EQ(e->noteFrameOffset(m), c.expected);
    }
}

TEST(MessageQueue, OutOfTableAddressesAreIgnored) {
    auto e = makeEngine();
    // Index 56 is the slot of the last global address, 2104. Its neighbour 2105 lies just past the
    // end, so an unnoticed write there could spoil data.
    float before = e->GlobalParameterValues[56];
    // 0x8205 does find a row when looked up by number, yet it is not an address that can be set or
    // read here.
    for (QBParam address : {0x42Au, 2105u, 0xC00u, 0xFFFu, 0x8205u, 0x10000u}) {
        e->setParameter(address, 7, 0);
        EXPECT_EQ(e->getParameter(address), 0.0f) << address;
    }
    EXPECT_EQ(e->GlobalParameterValues[56], before);
    // Global numbers without a row keep their plain value only.
    e->setParameter(2053, 4, 0);
    EXPECT_EQ(e->getParameter(2053), 4.0f);
}

TEST(MessageQueue, BankSelectorAndDefaults) {
    auto e = makeEngine();
    // Selector 0 means the bank PS points at and selector 1 the other one, so with PS at 1 the
    // edit goes to bank 0 and bank 1 keeps its 16.
    e->PS = 1;
    e->setParameter(4 * 64 + 28, 12, 1);  // background bank = bank 0
    EXPECT_EQ(e->_partParams[0][4].lastStep, 12);
    EXPECT_EQ(e->_partParams[1][4].lastStep, 16);
    // The return value is the default that was applied, and 0 when the address has no row.
    EXPECT_EQ(e->setDefaultParameterValue(4 * 64 + 5, 0), 0.8f);
    EXPECT_FLOAT_EQ(e->_partParams[1][4].partGainNormalized, 0.8f);
    EXPECT_EQ(e->setDefaultParameterValue(0xC01, 0), 0.0f);

    EXPECT_EQ(e->safeSetDefaultParameterValue(2055), 1.0f);
    EXPECT_EQ(e->safeSetDefaultParameterValue(1038), 120.0f);
    EXPECT_EQ(e->safeSetDefaultParameterValue(2053), 0.0f);  // no row: nothing queued
    e->dequeueMessages();
    EXPECT_EQ(e->globals.SScaleOctaves, 1);
    EXPECT_EQ(e->patternParams.tempo, 120.0f);
}

TEST(MessageQueue, SettingAParameterReleasesCaughtKnobs) {
    auto e = makeEngine();
    e->midiBonds = 2;
    // The third figure is the bound address and the fourth the caught flag; midiBonds says how
    // many entries count.
    e->midiBond[0] = {7, 0, 1038, 1, 0.5f};
    e->midiBond[1] = {8, 0, 1039, 1, 0.5f};
    e->safeSetParameter(1038, 100);
    EXPECT_EQ(e->midiBond[0].caught, 1);  // knob mode off: bonds stay
    e->globals.SMidiKnobMode = 1;
    // With knob mode on, the bond on the address being set is released, and the one on 1039 is
    // left caught.
    e->safeSetParameter(1038, 100);
    EXPECT_EQ(e->midiBond[0].caught, 0);
    EXPECT_EQ(e->midiBond[1].caught, 1);
}

TEST(MessageQueue, RenderSpanDrainsWithoutAllocating) {
    auto e = makeEngine();
    // The addresses cycle through the 22 pattern parameters, 1024 to 1045, several times.
    for (int i = 0; i < 100; ++i) e->safeSetParameter(1024 + i % 22, 0.5f);
    e->safeZeroAllRMS();
    // Written after the clearing request was queued; it still goes to zero because the clearing
    // happens during the drain.
    e->partRmsValues[3][100] = 1.0;
    // Counting starts here, so the setup above may allocate freely.
    test::AllocationCounter allocations;
    e->process(4100, 0, 0);
    EXPECT_EQ(allocations.count(), 0u);
    EXPECT_TRUE(e->msg_queue.empty());
    EXPECT_EQ(e->partRmsValues[3][100], 0.0);
    EXPECT_TRUE(e->audioPlaying);
}

TEST(MessageQueue, HostParameterEventsRefreshTheInterface) {
    auto e = makeEngine();
    ParameterEventData event;
    event.address = 1038;
    event.value = 99;
    // An event from the host is applied at once, without the queue, and leaves exactly one address
    // for the interface to read.
    e->handleParameterEvent(event);
    EXPECT_EQ(e->patternParams.tempo, 99.0f);
    int32_t address = 0;
    ASSERT_TRUE(e->refreshUIParameter.read(address));
    EXPECT_EQ(address, 1038);
    EXPECT_FALSE(e->refreshUIParameter.read(address));
}

TEST(RefreshRing, ThousandTwentyFourWritesLookEmpty) {
    auto ring = std::make_unique<RefreshRing>();
    // The ring does not refuse writes: after a full round of 1024 it cannot be told from an empty
    // one, and one more write makes it readable again.
    for (int i = 0; i < 1024; ++i) ring->write(100 + i);
    int32_t address = 0;
    EXPECT_FALSE(ring->read(address));
    ring->write(5);
    EXPECT_TRUE(ring->read(address));
}

TEST(WaitForRenderCycle, DrainsOnTheCallingThreadWhileNothingRenders) {
    auto e = makeEngine();
    // Nothing has rendered yet, so audioPlaying is false and the waiting call may drain the queue
    // itself.
    e->safeSetParameter(1038, 133);
    EXPECT_TRUE(waitForRenderCycle(*e));
    EXPECT_EQ(e->patternParams.tempo, 133.0f);
}

TEST(WaitForRenderCycle, GivesUpWhenTheRenderThreadStalls) {
    auto e = makeEngine();
    // Claims that rendering is active although no process call will come, so the wait has to end
    // by itself with false.
    e->audioPlaying = true;
    EXPECT_FALSE(waitForRenderCycle(*e));
}

TEST(PanelRequests, PostedInOrderAndDroppedWithoutPanel) {
    auto e = makeEngine();
    test::RecordingFrontPanel panel;
    e->drainPanelRequests(nullptr);  // what construction posted
    {
        // The scope ends before the panel records its calls, because those strings may allocate.
        test::AllocationCounter allocations;
        e->postToPanel({PanelRequestKind::OpenPattern2, -101});
        e->postToPanel({PanelRequestKind::SpecialMidiControl, 0x8013, 70, 1});
        e->postToPanel({PanelRequestKind::TempoChanged});
        EXPECT_EQ(allocations.count(), 0u);
    }
    e->drainPanelRequests(&panel);
    // The address prints in decimal: 0x8013 is 32787.
    EXPECT_EQ(panel.calls, (std::vector<std::string>{"openPattern2 -101", "specialMidiControl 32787 70 1",
                                                     "tempoChanged"}));
    e->postToPanel({PanelRequestKind::StopRecording});
    // Draining without a panel still consumes the request, so the next drain delivers nothing and
    // the count stays at 3.
    e->drainPanelRequests(nullptr);
    e->drainPanelRequests(&panel);
    EXPECT_EQ(panel.calls.size(), 3u);

    int accepted = 0;
    // The ring starts empty here, so 256 of the 300 posts return true and the remaining 44 are
    // refused.
    for (int i = 0; i < 300; ++i) accepted += e->postToPanel({PanelRequestKind::MutesHaveChanged});
    EXPECT_EQ(accepted, 256);  // a full ring drops requests instead of growing
}

}  // namespace
}  // namespace tonvaro

namespace tonvaro {
namespace {

class FakeUnit : public AudioUnitServices {
public:
    plist::Dictionary settings;
    // Borrowed, not owned; null stands for a unit whose view is not shown.
    FrontPanelServices* panel = nullptr;
    plist::Dictionary& unitSettings() override { return settings; }
    FrontPanelServices* mainlayer() override { return panel; }
};

TEST(EngineRecord, FrontPanelIsReachedThroughTheUnit) {
    auto e = QBDSP::create();
    EXPECT_EQ(e->getMainlayer(), nullptr);  // no unit
    FakeUnit unit;
    e->audioUnit = &unit;
    EXPECT_EQ(e->getMainlayer(), nullptr);  // no view shown
    test::RecordingFrontPanel panel;
    // The panel is attached after the unit, and the engine must see it, so it has to ask the unit
    // again on each request.
    unit.panel = &panel;
    EXPECT_EQ(e->getMainlayer(), &panel);
}

}  // namespace
}  // namespace tonvaro
