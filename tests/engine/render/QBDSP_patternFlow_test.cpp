#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/QBATM.h"
#include "engine/render/QBIFX.h"
#include "engine/store/SongList.h"
#include "tests/engine/render/PanelEngine.h"
#include "tests/engine/store/PatternEngineFixture.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/RecordingFrontPanel.h"

namespace tonvaro {
namespace {

using plist::Array;
using plist::Dictionary;
using plist::Value;

constexpr double kRate = 48000;
constexpr uint64_t kBeat = 24000;  // 120 BPM
constexpr uint64_t kBar = 4 * kBeat;

constexpr QBParam kLength = 1033, kTempo = 1038, kChainTo = 1044, kChainRepeat = 1045;

using FlowEngine = test::PanelEngine;
using test::OpeningPanel;

Dictionary position(int32_t pattern, int start, int end, int mutes = 0) {
    return {{"#", pattern}, {"S", start}, {"E", end}, {"M", mutes}};
}

// A pattern store and data root, an engine at 48 kHz on its own clock, and
// the song list of the process.
class PatternFlowTest : public test::PatternEngineTest {
protected:
    void SetUp() override {
        PatternEngineTest::SetUp();
        Songs().assign({});
        e = QBDSP::create<FlowEngine>();
        e->init(2, kRate);
        loadAndSwitch(*e, 0);
        e->drainPanelRequests(nullptr);
        panel.engine = e.get();
    }
    void TearDown() override {
        e.reset();
        Songs().assign({});
        PatternEngineTest::TearDown();
    }

    // Saves the sounding bank with these pattern settings into a user slot;
    // the settings go back to their defaults afterwards.
    void storePattern(int32_t code, const std::vector<std::pair<QBParam, float>>& settings = {}) {
        for (auto [address, value] : settings) e->setParameter(address, value, 0);
        ASSERT_TRUE(e->savePattern(code));
        for (auto [address, value] : settings) e->setDefaultParameterValue(address, 0);
    }
    void openSong(Array songs, int32_t code) {
        Songs().assign(std::move(songs));
        e->globals.SSongMode = 1;
        loadAndSwitch(*e, code);
    }
    void start(double beat = 0) {
        e->safeSetTimeline(beat);
        e->dequeueMessages();
    }

    // Renders in spans, counting what the spans allocate; after each span
    // the main thread carries out the posted requests (with the panel when
    // one is connected) and `after`(frames rendered so far) runs.
    template <typename After>
    void render(uint64_t frames, uint32_t span, After&& after) {
        for (uint64_t done = 0; done < frames;) {
            const auto n = uint32_t(std::min<uint64_t>(span, frames - done));
            {
                test::AllocationCounter counter;
                e->processWithEvents(double(clock), n, nullptr, nullptr);
                renderAllocations += counter.count();
            }
            clock += n;
            done += n;
            e->drainPanelRequests(e->panel ? &panel : nullptr);
            after(clock);
        }
    }
    void render(uint64_t frames, uint32_t span = 512) {
        render(frames, span, [](uint64_t) {});
    }
    // The frame (within the spans rendered) at which a condition first held.
    template <typename Condition>
    uint64_t frameWhen(uint64_t frames, uint32_t span, Condition&& condition) {
        uint64_t when = 0;
        render(frames, span, [&](uint64_t at) {
            if (when == 0 && condition()) when = at;
        });
        return when;
    }
    int firstSoundingFrame(uint32_t from, uint32_t to) const {
        for (uint32_t i = from; i < to; ++i)
            if (e->outputBus[0][i].left != 0 || e->outputBus[0][i].right != 0) return int(i);
        return -1;
    }
    std::vector<std::string> calls(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& call : panel.calls)
            if (call.starts_with(prefix)) found.push_back(call);
        return found;
    }

    std::unique_ptr<FlowEngine> e;
    OpeningPanel panel;
    uint64_t clock = 0;
    std::size_t renderAllocations = 0;
};

TEST_F(PatternFlowTest, AChainOfTwoStoredPatternsSwitchesExactlyAtTheBarLine) {
    storePattern(1, {{kTempo, 100}});
    storePattern(0, {{kChainTo, 1}});
    loadAndSwitch(*e, 0);
    e->globals.SChainMode = 1;
    e->globals.SMetronome = 4;  // a pattern start clicks, which shows where it began
    start();
    const int changes = e->patternChanged;

    // Without a panel the render thread loads pattern 1 itself, on the last beat.
    render(kBar - 500, 500);
    EXPECT_EQ(e->patternNumber, 0);
    EXPECT_EQ(e->goToPattern, 1);
    EXPECT_TRUE(e->duduvaPatternReady.load());

    // A span that ends two frames past the bar line.
    const int sounding = e->PS;
    render(502, 502);
    EXPECT_EQ(e->patternNumber, 1);
    EXPECT_NE(e->PS, sounding);
    EXPECT_EQ(e->patternChanged, changes + 1);
    EXPECT_EQ(e->master_page_counter, 0u);
    EXPECT_NEAR(e->timelineBeatCursor, 4 + 2.0 / kBeat, 1e-9);
    EXPECT_NEAR(e->master_step_counter, 4 * 2.0 / kBeat, 1e-9);
    // The old pattern's stretch ended two frames before the line.
    EXPECT_NEAR(firstSoundingFrame(0, 502), 498, 1);

    render(kBar);
    EXPECT_EQ(e->patternParams.tempo, 100.0f);
    EXPECT_EQ(double(e->currentTempo), 100.0);
    EXPECT_EQ(e->patternNumber, 1);
    EXPECT_EQ(e->patternChanged, changes + 1);
}

TEST_F(PatternFlowTest, AChainIsRequestedOnTheLastBeatOfItsLastPass) {
    storePattern(5);
    storePattern(0, {{kLength, 2}, {kChainTo, 5}, {kChainRepeat, 2}});
    loadAndSwitch(*e, 0);
    e->globals.SChainMode = 1;
    e->panel = &panel;
    start();

    uint64_t requested = 0, switched = 0;
    render(5 * kBar, 700, [&](uint64_t at) {
        if (requested == 0 && !calls("openPattern2").empty()) requested = at;
        if (switched == 0 && e->patternNumber == 5) switched = at;
    });
    // Beat 15 (the last of the second pass of two bars) starts at frame 360000.
    EXPECT_GT(requested, 15 * kBeat);
    EXPECT_LE(requested, 15 * kBeat + 700);
    EXPECT_EQ(calls("openPattern2"), std::vector<std::string>{"openPattern2 5"});
    EXPECT_GT(switched, 4 * kBar);
    EXPECT_LE(switched, 4 * kBar + 700);
    EXPECT_EQ(renderAllocations, 0u);
}

TEST_F(PatternFlowTest, ChainingToStopOrToTheNextPattern) {
    storePattern(1);
    for (int32_t chainTo : {-2, -3}) {
        SCOPED_TRACE(chainTo);
        storePattern(0, {{kChainTo, float(chainTo)}});
        loadAndSwitch(*e, 0);
        e->globals.SChainMode = 1;
        start();
        render(kBar + 1000);
        if (chainTo == -2) {
            EXPECT_EQ(e->playMode, 0);
            EXPECT_EQ(e->patternNumber, 0);
            EXPECT_EQ(e->goToPattern, 0);
        } else {
            EXPECT_TRUE(e->transportRunning());
            EXPECT_EQ(e->patternNumber, 1);
        }
        e->playMode = 0;
    }
}

// A factory pattern chained to "Next" goes on in the user bank, with the
// panel's window open (the panel opens the posted code) or closed (the
// render thread loads it): A02 (code 4097) is followed by user pattern 2.
TEST_F(PatternFlowTest, AFactoryChainToTheNextPatternGoesOnAlikeWithOrWithoutAPanel) {
    storePattern(2);
    storePattern(0, {{kChainTo, -3}});
    QBPatterns->importBank(1, Array{Dictionary{}, QBPatterns->exportPreset(0)});
    e->globals.SChainMode = 1;
    for (bool withPanel : {false, true}) {
        SCOPED_TRACE(withPanel);
        e->panel = withPanel ? &panel : nullptr;
        loadAndSwitch(*e, 4096 + 1);
        ASSERT_EQ(e->patternNumber, 4096 + 1);
        start();
        render(kBar + 1000);
        EXPECT_TRUE(e->transportRunning());
        EXPECT_EQ(e->patternNumber, 2);
        e->playMode = 0;
    }
    EXPECT_EQ(calls("openPattern2"), std::vector<std::string>{"openPattern2 -101"});
}

TEST_F(PatternFlowTest, TheStopFollowUpStopsThePanelsTransport) {
    storePattern(0, {{kChainTo, -2}});
    loadAndSwitch(*e, 0);
    e->globals.SChainMode = 1;
    e->panel = &panel;
    start();
    render(kBar + 1000);
    EXPECT_EQ(calls("openPattern2"), std::vector<std::string>{"openPattern2 -100"});
    EXPECT_EQ(calls("transportButton"), std::vector<std::string>{"transportButton 0"});
    EXPECT_EQ(e->playMode, 0);
}

TEST_F(PatternFlowTest, ThePatternLockHoldsChainsOnlyWhileAPanelIsConnected) {
    storePattern(1);
    storePattern(0, {{kChainTo, 1}});
    loadAndSwitch(*e, 0);
    e->globals.SChainMode = 1;
    e->globals.SPatLock = 1;
    e->panel = &panel;
    start();
    render(3 * kBar);
    EXPECT_TRUE(calls("openPattern2").empty());
    EXPECT_EQ(e->patternNumber, 0);

    e->panel = nullptr;
    render(kBar + 1000);
    EXPECT_EQ(e->patternNumber, 1);
}

TEST_F(PatternFlowTest, ASongPositionFromBarThreeToBarTwoPlaysFourBars) {
    storePattern(2, {{kLength, 4}});
    storePattern(3);
    openSong({Dictionary{{"LIST", Array{position(2, 3, 2), position(3, 1, 1)}}}}, 2048);
    EXPECT_EQ(e->master_page_counter, 2u);
    start(8);  // the panel starts at the position's first bar

    std::vector<uint64_t> pages;
    for (int bar = 0; bar < 4; ++bar) {
        render(kBar / 2);
        pages.push_back(e->master_page_counter);
        EXPECT_EQ(e->patternNumber, 2048);
        render(kBar / 2);
    }
    EXPECT_EQ(pages, (std::vector<uint64_t>{2, 3, 0, 1}));
    render(1000);
    EXPECT_EQ(e->patternNumber, 2049);
    EXPECT_EQ(e->currentRealPattern, 3);
    EXPECT_EQ(e->master_page_counter, 0u);
}

TEST_F(PatternFlowTest, ASongPlaysItsPositionsInOrderAndStopsAfterTheLast) {
    for (int32_t code : {1, 2, 3}) storePattern(code);
    openSong({Dictionary{{"LIST", Array{position(1, 1, 1), position(2, 1, 1), position(3, 1, 1)}}}}, 2048);
    e->panel = &panel;
    start();

    std::vector<std::pair<int32_t, int32_t>> played;
    for (int bar = 0; bar < 3; ++bar) {
        render(kBar / 2);
        played.emplace_back(e->patternNumber, e->currentRealPattern);
        render(kBar / 2);
    }
    render(1000);
    EXPECT_EQ(played, (std::vector<std::pair<int32_t, int32_t>>{{2048, 1}, {2049, 2}, {2050, 3}}));
    EXPECT_EQ(e->playMode, 0);
    EXPECT_EQ(calls("openPattern2"),
              (std::vector<std::string>{"openPattern2 2049", "openPattern2 2050", "openPattern2 -100",
                                        "openPattern2 2048"}));
    EXPECT_EQ(calls("transportButton"), std::vector<std::string>{"transportButton 0"});
    // The song stands at its first position again, ready to start.
    render(512);
    EXPECT_EQ(e->patternNumber, 2048);
    EXPECT_EQ(e->currentRealPattern, 1);
    // With a panel, the render thread neither loads nor allocates.
    EXPECT_EQ(renderAllocations, 0u);
}

TEST_F(PatternFlowTest, WithoutAPanelTheSongReturnsToItsFirstPositionAfterTheStop) {
    for (int32_t code : {1, 2}) storePattern(code);
    openSong({Dictionary{{"LIST", Array{position(1, 1, 1), position(2, 1, 1)}}}}, 2048);
    start();
    render(2 * kBar + 1000);
    EXPECT_EQ(e->playMode, 0);
    render(512);
    EXPECT_EQ(e->patternNumber, 2048);
    EXPECT_EQ(e->currentRealPattern, 1);
}

// Without a panel the render thread loads the song positions itself, their
// song automation among them, from the song list in place: it allocates
// nothing for them.
TEST_F(PatternFlowTest, WithoutAPanelSongPositionsLoadOnTheRenderThreadWithoutAllocating) {
    for (int32_t code : {1, 2}) storePattern(code);
    const Value automation = Array{Dictionary{{"P", 197}, {"D", plist::Data(256, 0x40)}}};  // part 3, parameter 5
    Dictionary first = position(1, 1, 1), second = position(2, 1, 1);
    first["A"] = second["A"] = automation;
    openSong({Dictionary{{"LIST", Array{first, second, first}}}}, 2048);
    start();
    std::vector<int32_t> played;
    for (int bar = 0; bar < 3; ++bar) {
        render(kBar / 2);
        played.push_back(e->currentRealPattern);
        render(kBar / 2);
    }
    EXPECT_EQ(played, (std::vector<int32_t>{1, 2, 1}));
    EXPECT_EQ(renderAllocations, 0u);
}

TEST_F(PatternFlowTest, ALoopSetOnThePanelRepeatsTheSongPosition) {
    storePattern(1);
    openSong({Dictionary{{"LIST", Array{position(1, 1, 1), position(1, 1, 1)}}}}, 2048);
    e->panel = &panel;
    e->LoopStart = 1;
    e->LoopEnd = 1;
    start();
    const int changes = e->patternChanged;
    const int sounding = e->PS;
    render(2 * kBar + 1000);
    EXPECT_EQ(calls("openPattern2"), (std::vector<std::string>{"openPattern2 -102", "openPattern2 -102"}));
    EXPECT_EQ(e->patternNumber, 2048);
    EXPECT_EQ(e->PS, sounding);
    EXPECT_EQ(e->patternChanged, changes);
    EXPECT_EQ(e->barsPlayed, 0);
}

TEST_F(PatternFlowTest, TheSamePatternAtTheNextSongPositionKeepsTheSoundingBankAndVoices) {
    storePattern(4);
    Dictionary second = position(4, 1, 1, 0b10);
    uint16_t steps[QBATM::kSongSteps];
    std::fill(std::begin(steps), std::end(steps), QBATM::encodeStep(0.25f));
    constexpr int32_t kCutoffOfPart3 = 3 * 64 + 12;
    second["A"] = Array{Dictionary{{"P", kCutoffOfPart3}, {"D", QBATM::stepsToBytes(steps)}}};
    openSong({Dictionary{{"LIST", Array{position(4, 1, 1), second}}}}, 2048);
    start();
    render(kBar - 3000);
    const int32_t voice = e->internalNoteON(60, 100, 0, 0);
    ASSERT_GE(voice, 0);
    const int sounding = e->PS;
    const int changes = e->patternChanged;

    render(3512);
    EXPECT_EQ(e->patternNumber, 2049);
    EXPECT_EQ(e->currentSongPattern, 1);
    EXPECT_EQ(e->PS, sounding);
    EXPECT_EQ(e->patternChanged, changes + 1);
    EXPECT_TRUE(e->tavVoice[voice].on);
    EXPECT_EQ(e->tavVoice[voice].partParam, &e->partRecord(0));
    EXPECT_EQ(e->partRecord(0).muted, 0);
    EXPECT_EQ(e->partRecord(1).muted, 1);
    EXPECT_EQ(e->partRecord(1).partParameterValues[27], 1.0f);
    const QBATM& song = *e->AutomatorSM[e->PS];
    EXPECT_EQ(song.songEntry, 1);
    ASSERT_EQ(song.getAutomationForParam(kCutoffOfPart3).size(), size_t(QBATM::kSongSteps));
    EXPECT_EQ(song.getAutomationForParam(kCutoffOfPart3)[0], QBATM::encodeStep(0.25f));
}

TEST_F(PatternFlowTest, ANewPatternPlaysItsOwnTempoOr120OrTheSongs) {
    storePattern(6, {{kTempo, 90}});
    storePattern(7);  // no "XBPM"
    loadAndSwitch(*e, 6);
    EXPECT_EQ(e->patternParams.tempo, 90.0f);
    loadAndSwitch(*e, 7);
    EXPECT_EQ(e->patternParams.tempo, 120.0f);

    Array songs{Dictionary{{"GTMP", 1}, {"BPM", 100.0}, {"LIST", Array{position(7, 1, 1)}}},
                Dictionary{{"GTMP", 1}, {"LIST", Array{position(6, 1, 1)}}},
                Dictionary{{"GTMP", 0}, {"BPM", 100.0}, {"LIST", Array{position(6, 1, 1)}}}};
    struct Case {
        int32_t code;
        float songTempo, tempo;
    };
    openSong(songs, 2048);
    for (Case c : {Case{2048, 100, 100}, Case{4096 + 2048, 0, 90}, Case{2 * 4096 + 2048, 0, 90},
                   Case{2048, 100, 100}}) {
        SCOPED_TRACE(c.code);
        loadAndSwitch(*e, c.code);
        EXPECT_EQ(e->songMasterTempo, c.songTempo);
        EXPECT_EQ(e->patternParams.tempo, c.tempo);
    }
}

TEST_F(PatternFlowTest, AMissingSongPositionPlaysEmptyAndTheNextAdvanceStops) {
    storePattern(1);
    openSong({Dictionary{{"LIST", Array{position(1, 1, 1)}}}}, 2048 + 5);
    EXPECT_TRUE(e->patternIsEmpty);
    EXPECT_EQ(e->patternName, "empty");
    EXPECT_EQ(e->currentRealPattern, -999);
    start();
    render(kBar + 1000);
    EXPECT_EQ(e->playMode, 0);
}

TEST_F(PatternFlowTest, ReorderingMovesEachPartWithItsObjects) {
    for (int p = 0; p < kParts; ++p) e->partRecord(p).notes[0].vel = p;
    QBATM* automatorOf3 = e->partRecord(3).automator;
    for (int p = 0; p < kParts; ++p) e->reorderArray[p] = kParts - 1 - p;
    QMessage reorder;
    reorder.type = kMsgReorderParts;
    e->tavEnqueue(reorder);
    e->dequeueMessages();
    for (int p = 0; p < kParts; ++p) {
        const one_part_param& part = e->partRecord(p);
        EXPECT_EQ(part.notes[0].vel, kParts - 1 - p);
        EXPECT_EQ(part.partNumber, p);
        EXPECT_EQ(part.automator->partIndex, p);
        EXPECT_EQ(part.insertFX->partIndex, p);
    }
    EXPECT_EQ(e->partRecord(12).automator, automatorOf3);

    // An array that is no permutation moves nothing.
    e->reorderArray[0] = 1;
    e->reorderPartsProceed();
    EXPECT_EQ(e->partRecord(0).notes[0].vel, 15);
}

}  // namespace
}  // namespace tonvaro
