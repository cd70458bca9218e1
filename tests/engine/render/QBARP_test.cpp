#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/render/QBARP.h"

namespace tonvaro {
namespace {

std::vector<int> held(const QBARP& arp) { return {std::begin(arp.heldNotes), std::end(arp.heldNotes)}; }
std::vector<int> active(const QBARP& arp) { return {std::begin(arp.activeNotes), std::end(arp.activeNotes)}; }

class ArpeggiatorTest : public ::testing::Test {
protected:
    // Starts playing with the given notes taken over by the render side.
    void playWith(std::initializer_list<int> notes) {
        arp.play();
        for (int n : notes) arp.addNote(n);
        arp.commitNewNotes();
        arp.takeRequests();
    }

    std::unique_ptr<QBDSP> engine = std::make_unique<QBDSP>();
    QBARP arp{engine.get()};
};

TEST_F(ArpeggiatorTest, ConstructionDefaults) {
    EXPECT_EQ(arp.engine, engine.get());
    EXPECT_EQ(arp.partIndex, 0);
    EXPECT_EQ(arp.noteOrder, 0);
    EXPECT_EQ(arp.patternIndex, 41);
    EXPECT_EQ(arp.stepCount, 8);
    EXPECT_EQ(arp.repeatCount, 1);
    EXPECT_EQ(arp.octaveRange, 1);
    EXPECT_EQ(arp.gateScale, 1.0f);
    EXPECT_EQ(arp.divider, 2.0f);
    EXPECT_EQ(held(arp), std::vector<int>(6, -1));
    EXPECT_EQ(active(arp), std::vector<int>(6, -1));
    EXPECT_EQ(arp.heldCount, 0);
    EXPECT_EQ(arp.activeCount, 0);
    EXPECT_EQ(arp.noteIndex, 0);
    EXPECT_EQ(arp.stepPosition, 0);
    EXPECT_FALSE(arp.isRunning());
    EXPECT_FALSE(arp.synced);
    EXPECT_FALSE(arp.firstStepDone);
    EXPECT_EQ(arp.arpDirection, 1);
    EXPECT_EQ(arp.repeatCounter, 1);
    EXPECT_EQ(arp.octaveIndex, 0);
    EXPECT_EQ(arp.lastRandomNote, -1);
    EXPECT_FALSE(arp.notesChanged);
    EXPECT_FALSE(arp.commitPending());
}

TEST_F(ArpeggiatorTest, SelectPatternCopiesTheRowUpToItsEnd) {
    struct Case {
        int pattern;
        int selected;
        std::vector<int> gates;
    };
    const Case cases[] = {
        {0, 0, {5}},
        {6, 6, {40, 0, 0, 0, 0, 0, 0, 0}},
        {20, 20, {19, 0, 15, 0, 3}},
        {26, 26, {9, 1, 1, 9, 0, 0}},
        {41, 41, {9, 9, 3, 13, 0, 3, 13, 0}},
        {48, 48, {3, 0, 3, 0, 29, 0, 0, 9}},
        {-4, 0, {5}},                          // held to the table
        {99, 48, {3, 0, 3, 0, 29, 0, 0, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        arp.selectPattern(c.pattern);
        EXPECT_EQ(arp.patternIndex, c.selected);
        ASSERT_EQ(arp.stepCount, int(c.gates.size()));
        for (int i = 0; i < QBARP::kPatternEntries; ++i) {
            EXPECT_EQ(arp.stepGates[i], i < int(c.gates.size()) ? c.gates[i] : 0) << "entry " << i;
        }
    }
    for (int p = 0; p < QBARP::kPatterns; ++p) {
        arp.selectPattern(p);
        EXPECT_GE(arp.stepCount, 1) << p;
        EXPECT_LE(arp.stepCount, 8) << p;
    }
}

TEST_F(ArpeggiatorTest, SettersKeepValuesTheRenderSideCanUse) {
    const float nan = std::nanf("");
    const struct {
        int in, mode, range;
    } counts[] = {{-1, 0, 1}, {0, 0, 1}, {3, 3, 3}, {5, 5, 4}, {9, 5, 4}};
    for (const auto& c : counts) {
        SCOPED_TRACE(c.in);
        arp.setMode(c.in);
        EXPECT_EQ(arp.noteOrder, c.mode);
        arp.setOctaves(c.in);
        EXPECT_EQ(arp.octaveRange, c.range);
        arp.setRepeats(c.in);
        EXPECT_EQ(arp.repeatCount, c.range);
    }

    arp.setPart(5);
    arp.setPart(16);
    arp.setPart(-1);
    EXPECT_EQ(arp.partIndex, 5);

    for (float bad : {0.0f, -1.0f, nan, INFINITY}) arp.setDivider(bad);
    EXPECT_EQ(arp.divider, 2.0f);
    arp.setDivider(0.5f);
    EXPECT_EQ(arp.divider, 0.5f);

    arp.setGateScale(0.8f);
    arp.setGateScale(nan);
    EXPECT_EQ(arp.gateScale, 0.8f);
}

TEST_F(ArpeggiatorTest, HeldNotesStayAscendingDistinctAndAtMostSix) {
    for (int n : {67, 60, 64, 60, -1, 128}) arp.addNote(n);
    EXPECT_EQ(held(arp), (std::vector<int>{60, 64, 67, -1, -1, -1}));
    EXPECT_EQ(arp.heldCount, 3);
    EXPECT_TRUE(arp.notesChanged);

    for (int n : {72, 70, 74, 76}) arp.addNote(n);  // 76 is a seventh note
    EXPECT_EQ(held(arp), (std::vector<int>{60, 64, 67, 70, 72, 74}));
    EXPECT_EQ(arp.heldCount, 6);

    arp.removeNote(64);
    arp.removeNote(61);  // not held
    EXPECT_EQ(held(arp), (std::vector<int>{60, 67, 70, 72, 74, -1}));
    EXPECT_EQ(arp.heldCount, 5);

    arp.removeAllNotes();
    EXPECT_EQ(held(arp), std::vector<int>(6, -1));
    EXPECT_EQ(arp.heldCount, 0);
}

TEST_F(ArpeggiatorTest, EditsReachTheRenderSideOnlyThroughACommitWhilePlaying) {
    arp.addNote(60);
    arp.addNote(64);
    arp.takeRequests();
    EXPECT_EQ(arp.activeCount, 0);  // not committed

    arp.commitNewNotes();
    EXPECT_TRUE(arp.commitPending());
    EXPECT_FALSE(arp.notesChanged);
    arp.takeRequests();
    EXPECT_TRUE(arp.commitPending());  // stopped: kept for when it plays
    EXPECT_EQ(arp.activeCount, 0);

    arp.play();
    arp.takeRequests();
    EXPECT_FALSE(arp.commitPending());
    EXPECT_EQ(active(arp), (std::vector<int>{60, 64, -1, -1, -1, -1}));
    EXPECT_EQ(arp.activeCount, 2);

    arp.commitNewNotes();  // nothing changed since
    EXPECT_FALSE(arp.commitPending());

    arp.replaceWithOneNoteAndCommit(62);
    EXPECT_TRUE(arp.commitPending());
    arp.noteIndex = 1;
    arp.takeRequests();
    EXPECT_EQ(active(arp), (std::vector<int>{62, -1, -1, -1, -1, -1}));
    EXPECT_EQ(arp.noteIndex, 0);
}

TEST_F(ArpeggiatorTest, CommitContinuesFromTheIndexTheModeChooses) {
    playWith({60, 64, 67});
    arp.noteIndex = 2;  // the render side has moved on
    arp.addNote(70);
    arp.commitNewNotes();
    arp.takeRequests();
    EXPECT_EQ(arp.noteIndex, 2);  // up: where it was

    arp.setMode(QBARP::kDown);
    arp.addNote(72);  // four notes are active
    arp.commitNewNotes();
    arp.takeRequests();
    EXPECT_EQ(arp.noteIndex, 3);  // down: the top of the set it was playing

    arp.noteIndex = 4;
    arp.removeNote(72);
    arp.removeNote(70);  // three left: the index is past them
    arp.commitNewNotes();
    arp.takeRequests();
    EXPECT_EQ(arp.noteIndex, 0);
}

TEST_F(ArpeggiatorTest, EmptyingTheHeldSetResetsTheCountersAtTheCommit) {
    struct Case {
        const char* name;
        bool removeOneByOne;
        int direction;
    };
    const Case cases[] = {{"removeNote", true, 1}, {"removeAllNotes", false, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QBARP fresh(engine.get());
        fresh.play();
        for (int n : {60, 64}) fresh.addNote(n);
        fresh.commitNewNotes();
        fresh.takeRequests();
        fresh.repeatCounter = 3;
        fresh.octaveIndex = 2;
        fresh.arpDirection = -1;
        if (c.removeOneByOne) {
            fresh.removeNote(60);
            fresh.removeNote(64);
        } else {
            fresh.removeAllNotes();
        }
        EXPECT_EQ(fresh.repeatCounter, 3);  // the render side's state until the commit
        fresh.commitNewNotes();
        fresh.takeRequests();
        EXPECT_EQ(fresh.activeCount, 0);
        EXPECT_EQ(fresh.repeatCounter, 0);
        EXPECT_EQ(fresh.octaveIndex, 0);
        EXPECT_EQ(fresh.arpDirection, c.direction);  // only removeNote turns the direction back
    }
}

TEST_F(ArpeggiatorTest, ResetsOfACommitReplacedBeforeItWasTakenAreKept) {
    playWith({60, 64});
    arp.octaveIndex = 2;
    arp.removeAllNotesAndCommit();
    arp.addNote(62);
    arp.commitNewNotes();  // replaces the pending commit
    arp.takeRequests();
    EXPECT_EQ(active(arp), (std::vector<int>{62, -1, -1, -1, -1, -1}));
    EXPECT_EQ(arp.octaveIndex, 0);
}

TEST_F(ArpeggiatorTest, PlayStartsAtTheNextBlockFromTheModesStart) {
    arp.setOctaves(3);
    arp.setMode(QBARP::kDown);
    playWith({60, 64, 67});  // play is taken before the notes: the active set was empty
    EXPECT_TRUE(arp.isRunning());
    EXPECT_EQ(arp.octaveIndex, 2);
    EXPECT_EQ(arp.stepPosition, 0);
    EXPECT_EQ(arp.repeatCounter, 0);
    EXPECT_EQ(arp.lastRandomNote, -1);
    EXPECT_FALSE(arp.synced);

    // Playing again changes nothing.
    arp.stepPosition = 1.5;
    arp.synced = true;
    arp.play();
    arp.takeRequests();
    EXPECT_EQ(arp.stepPosition, 1.5);
    EXPECT_TRUE(arp.synced);

    QBARP down(engine.get());
    down.setOctaves(2);
    down.setMode(QBARP::kDown);
    down.activeCount = 3;  // as if three notes were active when play is taken
    down.play();
    EXPECT_FALSE(down.isRunning());
    down.takeRequests();
    EXPECT_EQ(down.noteIndex, 2);
    EXPECT_EQ(down.octaveIndex, 1);

    for (int i = 0; i < 20; ++i) {
        QBARP random(engine.get());
        random.setOctaves(3);
        random.setMode(QBARP::kRandom);
        random.random.seed(uint64_t(i));
        random.play();
        random.takeRequests();
        EXPECT_GE(random.octaveIndex, 0);
        EXPECT_LT(random.octaveIndex, 3);
        EXPECT_EQ(random.noteIndex, 0);
    }
}

TEST_F(ArpeggiatorTest, SyncAndANewDividerRealignWhilePlaying) {
    arp.sync();  // stopped: nothing to align
    playWith({60});
    arp.synced = true;
    arp.sync();
    arp.takeRequests();
    EXPECT_FALSE(arp.synced);

    arp.synced = true;
    arp.setDivider(2.0f);  // unchanged
    arp.takeRequests();
    EXPECT_TRUE(arp.synced);
    arp.setDivider(1.0f);
    arp.takeRequests();
    EXPECT_FALSE(arp.synced);
}

}  // namespace
}  // namespace tonvaro
