/*
 * Exercises the undo history the way the panel uses it: the state is recorded first, the edit is
 * applied after, then undo and redo are run and the result is compared. Recording before editing
 * matters throughout, because a step has to hold the state that undo brings back. Comparisons go
 * through parameter values, stored dictionaries, typed record fields and sample reference counts,
 * so a partial restore shows up in one of them. The song tests add a song list and song mode on
 * top and put both back afterwards.
 */
#include "engine/store/UndoMan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "engine/core/NoteBytes.h"
#include "engine/core/QBParameters.h"
#include "engine/store/PatternCodes.h"
#include "engine/store/SongList.h"
#include "tests/engine/store/PatternEngineFixture.h"
#include "tests/support/RecordingFrontPanel.h"

namespace tonvaro {
namespace {

using plist::Array;
using plist::Dictionary;
using plist::Value;

constexpr int32_t kSnapshotSlot = -7;  // a scratch slot nothing else uses

// The lookup result is dereferenced at once, so the key has to be one that the part table knows.
QBParam partAddress(int part, const char* key) { return partParamAddress(part, partParameterByKey(key)->number); }
QBParam patternAddress(const char* key) { return QBParam(patternParameterByKey(key)->number); }

class UndoManTest : public test::PatternEngineTest {
protected:
    // The base fixture goes first because the history is fetched from its engine. The freshness
    // check makes sure that steps counted later come from the test alone.
    void SetUp() override {
        PatternEngineTest::SetUp();
        undo = engine->undoMan.get();
        ASSERT_NE(undo, nullptr);
        ASSERT_TRUE(undo->isFresh());
    }

    // A parameter change as the user interface makes it: recorded, then applied.
    void change(QBParam address, float value) {
        // Swapping this with the next call would record the new value, and undo would then change
        // nothing.
        undo->addUndoForParameter(address);
        engine->safeSetParameter(address, value);
        waitForRenderCycle(*engine);
    }
    float value(QBParam address) const { return engine->getParameter(address); }

    // The whole sounding pattern in its stored form.
    Dictionary pattern() {
        // Saves into the scratch slot and reads that slot back, so a comparison covers what a real
        // save would store. EXPECT is used because ASSERT cannot return from a function with a
        // result.
        EXPECT_TRUE(engine->savePattern(kSnapshotSlot));
        return QBPatterns->exportPreset(kSnapshotSlot);
    }
    std::vector<Dictionary> allParts() const {
        std::vector<Dictionary> parts;
        // The index in the vector is the part number, which `differences` relies on.
        for (int p = 0; p < kParts; ++p) parts.push_back(engine->copyPart(p));
        return parts;
    }
    // The "part:key" entries in which two sets of part dictionaries differ.
    std::vector<std::string> differences(const std::vector<Dictionary>& expected) const {
        std::vector<std::string> keys;
        const std::vector<Dictionary> actual = allParts();
        for (int p = 0; p < kParts; ++p) {
            // Joins the keys of both sides, so an entry present on one side only is reported too.
            // Automation found only in the current part 7 comes out as "7:Auto".
            Dictionary both = expected[p];
            both.insert(actual[p].begin(), actual[p].end());
            for (const auto& [key, unused] : both) {
                auto a = actual[p].find(key), e = expected[p].find(key);
                if (a == actual[p].end() || e == expected[p].end() || a->second != e->second)
                    keys.push_back(std::to_string(p) + ":" + key);
            }
        }
        return keys;
    }

    // A part reworked all over: steps, automation, a sample, a slice, a
    // label and sound settings.
    void reworkPart(int p, const std::string& sampleName) {
        QBDSP& e = *engine;
        test::setNote(e, p, 3, 50);
        test::setNote(e, p, 40, 55, 80);
        test::automate(e, p, 12, 7, 0.8f);
        giveSample(e, p, sampleName);
        // The slice and the label are written straight into the record, while the sound settings
        // below go through the parameter path, so a restore has to cover both.
        e.partRecord(p).slices[2] = one_slice{0.3f, 0.1f, 2.0f, 1};
        std::strcpy(e.partRecord(p).label, "Snare");
        e.safeSetParameter(partAddress(p, "PIT"), -4.0f);
        // Shows up as `lastStep` 12 in the record, which tests check after a redo.
        e.safeSetParameter(partAddress(p, "LST"), 12.0f);
        waitForRenderCycle(e);
    }

    // Counting empties the undo side: afterwards the engine is in its oldest recorded state and
    // every counted step can be redone. Callers depend on that for the checks that follow.
    int undoCount() {
        int n = 0;
        while (undo->undo()) ++n;
        return n;
    }

    // The engine owns the history; this pointer is only good while the engine lives.
    UndoMan* undo = nullptr;
};

// The changes to 0.7, 0.5 and 0.25 merge, so one undo jumps past all of them to the first value
// and one redo lands on 0.25.
TEST_F(UndoManTest, ARunOfChangesOfOneParameterIsOneStep) {
    const QBParam cutoff = partAddress(2, "FFQ");
    const float before = value(cutoff);
    for (float v : {0.7f, 0.5f, 0.25f}) change(cutoff, v);

    ASSERT_TRUE(undo->undo());
    EXPECT_FLOAT_EQ(value(cutoff), before);
    EXPECT_FLOAT_EQ(engine->partRecord(2).filterCutoff, before);
    // A second undo would succeed here if the run had been kept as more than one step.
    EXPECT_FALSE(undo->undo());

    ASSERT_TRUE(undo->redo());
    EXPECT_FLOAT_EQ(value(cutoff), 0.25f);
    EXPECT_FLOAT_EQ(engine->partRecord(2).filterCutoff, 0.25f);
    EXPECT_FALSE(undo->redo());

    // `separate` ends the run; another parameter starts a step of its own.
    undo->separate();
    // The redone run is step one, 0.1 becomes step two after the separation, and the other
    // parameter makes step three.
    change(cutoff, 0.1f);
    change(partAddress(2, "FRS"), 0.9f);
    EXPECT_EQ(undoCount(), 3);
    EXPECT_FLOAT_EQ(value(cutoff), before);
}

TEST_F(UndoManTest, ASessionIsUndoneAndRedoneAsOneGesture) {
    const QBParam attack = partAddress(4, "AAT"), decay = partAddress(4, "ADC");
    const float attackBefore = value(attack), decayBefore = value(decay);
    // Undoing the session must leave this step alone, which the check of part 0 shows further
    // down.
    change(partAddress(0, "PIT"), 3.0f);  // an earlier step outside the session
    undo->separate();

    const uint32_t id = undo->beginSession();
    // An id of 0 would mean that the session was refused.
    ASSERT_NE(id, 0u);
    change(attack, 0.6f);
    change(decay, 0.4f);
    // The step comes first and the part second here, while `setNote` takes the part first: both
    // calls mean step 5 of part 4.
    undo->addUndoForNote(5, 4);
    test::setNote(*engine, 4, 5, 60);
    undo->endSession(id);

    ASSERT_TRUE(undo->undo());
    EXPECT_FLOAT_EQ(value(attack), attackBefore);
    EXPECT_FLOAT_EQ(value(decay), decayBefore);
    EXPECT_FALSE(engine->partRecord(4).notes[5].on);
    EXPECT_FLOAT_EQ(value(partAddress(0, "PIT")), 3.0f);  // the earlier step stays

    ASSERT_TRUE(undo->redo());
    EXPECT_FLOAT_EQ(value(attack), 0.6f);
    EXPECT_FLOAT_EQ(value(decay), 0.4f);
    EXPECT_TRUE(engine->partRecord(4).notes[5].on);
    EXPECT_FALSE(undo->redo());
}

// With 70 separate steps and room for 63, steps 1 to 7 fall out. Undoing the rest stops at the
// value set by step 7, and redoing them ends at 70 % 24 = 22.
TEST_F(UndoManTest, TheHistoryKeepsTheNewest63Steps) {
    const QBParam pitch = partAddress(1, "PIT");
    for (int i = 1; i <= 70; ++i) {
        // Without this, the changes of the same pitch would merge into a single step.
        undo->separate();
        change(pitch, float(i % 24));
    }
    EXPECT_EQ(undoCount(), 63);
    EXPECT_FLOAT_EQ(value(pitch), float(7 % 24));  // the state before step 8
    int redone = 0;
    while (undo->redo()) ++redone;
    EXPECT_EQ(redone, 63);
    EXPECT_FLOAT_EQ(value(pitch), float(70 % 24));
}

// While a session is open, a request of lower or equal priority gets 0, and one of higher priority
// takes its place.
TEST_F(UndoManTest, SessionPriorities) {
    const uint32_t high = undo->beginSessionWithPriority(2);
    ASSERT_NE(high, 0u);
    EXPECT_EQ(undo->beginSessionWithPriority(1), 0u);
    EXPECT_EQ(undo->beginSessionWithPriority(2), 0u);
    EXPECT_EQ(undo->session, high);

    const uint32_t higher = undo->beginSessionWithPriority(3);
    // The two refused requests in between have used up no id.
    EXPECT_EQ(higher, high + 1);
    undo->endSession(high);  // replaced: ignored
    undo->endSession(0);
    // Neither the id of the replaced session nor 0 may close the one now open, so a late caller
    // cannot end a session that is not its own.
    EXPECT_EQ(undo->session, higher);
    undo->endSession(higher);
    EXPECT_EQ(undo->session, 0u);
    EXPECT_EQ(undo->sessionPriority, 0);

    // Ids never come out as 0.
    undo->max_session = UINT32_MAX;
    // Counting on from UINT32_MAX would wrap to 0, the value that stands for a refusal, so the
    // next id is expected to be 1.
    EXPECT_EQ(undo->beginSession(), 1u);
}

// Runs each recording call that must be turned down against an emptied history, in the mode its
// row asks for. Afterwards the history must still be fresh and have nothing to undo.
TEST_F(UndoManTest, RefusedChangesRecordNothing) {
    struct Case {
        const char* what;
        std::function<void(UndoMan&)> record;
        bool songMode;
    };
    // In the mixed list, a single command code beside address 4 has to refuse the whole list, not
    // just its own entry.
    const std::vector<Case> cases = {
        {"address 0", [](UndoMan& u) { u.addUndoForParameter(0); }, false},
        {"global address", [](UndoMan& u) { u.addUndoForParameter(2048); }, false},
        {"global address beyond", [](UndoMan& u) { u.addUndoForParameter(2048 + 5); }, false},
        {"command code", [](UndoMan& u) { u.addUndoForParameter(0x8201); }, false},
        {"command code in a list", [](UndoMan& u) { u.addUndoForParameters(std::vector<QBParam>{4, 0x8000}); }, false},
        {"five parameters", [](UndoMan& u) { u.addUndoForParameters(std::vector<QBParam>{1, 2, 3, 4, 5}); }, false},
        {"part 16", [](UndoMan& u) { u.addUndoForPart(16); }, false},
        {"automation of -3", [](UndoMan& u) { u.addUndoForAutomator(-3); }, false},
        {"song outside song mode", [](UndoMan& u) { u.addUndoForCurrentSong(); }, false},
        {"parameter in song mode", [](UndoMan& u) { u.addUndoForParameter(4); }, true},
        {"list in song mode", [](UndoMan& u) { u.addUndoForParameters(std::vector<QBParam>{4}); }, true},
        {"all parts in song mode", [](UndoMan& u) { u.addUndoAllParts(); }, true},
        {"automation in song mode", [](UndoMan& u) { u.addUndoForAutomator(0); }, true},
        {"part in song mode", [](UndoMan& u) { u.addUndoForPart(0); }, true},
        {"pattern in song mode", [](UndoMan& u) { u.addUndoForEntirePattern(); }, true},
    };
    for (const Case& c : cases) {
        // A step left behind by one row would otherwise fail the freshness check of the next.
        undo->clear();
        engine->globals.SSongMode = c.songMode ? 1 : 0;
        c.record(*undo);
        EXPECT_TRUE(undo->isFresh()) << c.what;
        EXPECT_FALSE(undo->undo()) << c.what;
    }
    engine->globals.SSongMode = 1;
    undo->addUndoForNote(3, 0);  // steps are recorded in song mode too
    // Looks at the current event directly, since the point is that a step was recorded, not what
    // undoing it does.
    EXPECT_EQ(undo->events[undo->curEvent].type, kUndoStep);
    engine->globals.SSongMode = 0;
}

TEST_F(UndoManTest, FreshOnlyUntilSomethingChanges) {
    change(partAddress(0, "PIT"), 2.0f);
    EXPECT_FALSE(undo->isFresh());
    undo->clear();
    EXPECT_TRUE(undo->isFresh());
    EXPECT_FALSE(undo->undo());
    // Ends the freshness without the test recording a step, so being fresh is more than having
    // nothing to undo.
    undo->setDirty();
    EXPECT_FALSE(undo->isFresh());
}

// Undoing every step since the history was cleared leaves it as fresh as
// it was, whatever kinds of step and sessions it held and however often
// they were redone, so the panel says "Nothing to Undo".
TEST_F(UndoManTest, UndoingEveryStepMakesTheHistoryFreshAgain) {
    const QBParam pitch = partAddress(3, "PIT");
    // Covers a parameter, a step, a part, a session and all parts. The parameter and the whole
    // pattern inside the session undo together, which gives 5.
    auto recordSteps = [&] {
        change(pitch, 1.0f);
        undo->separate();
        undo->addUndoForNote(4, 2);
        undo->addUndoForPart(5);
        const uint32_t session = undo->beginSession();
        change(partAddress(1, "PIT"), 2.0f);
        undo->addUndoForEntirePattern();
        undo->endSession(session);
        undo->addUndoAllParts();
        return 5;  // the session counts as one
    };
    const int steps = recordSteps();
    // The second round undoes steps that have already been redone once, so a counter that drifts
    // on redo would show.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < steps; ++i) ASSERT_TRUE(undo->undo()) << round << " " << i;
        EXPECT_TRUE(undo->isFresh()) << round;
        EXPECT_FALSE(undo->undo());
        // The refused undo just before must not disturb the freshness either.
        EXPECT_TRUE(undo->isFresh()) << round;
        for (int i = 0; i < steps; ++i) ASSERT_TRUE(undo->redo()) << round << " " << i;
        EXPECT_FALSE(undo->isFresh());
    }
    // A new step after undoing everything, undone in turn.
    for (int i = 0; i < steps; ++i) undo->undo();
    // Recorded with all five steps undone, so this is the only step left and a single undo has to
    // reach the fresh state again.
    change(pitch, 3.0f);
    EXPECT_FALSE(undo->isFresh());
    EXPECT_TRUE(undo->undo());
    EXPECT_TRUE(undo->isFresh());
}

TEST_F(UndoManTest, AChangeAfterAnUndoDropsTheStepsThatCouldBeRedone) {
    const QBParam pitch = partAddress(3, "PIT");
    change(pitch, 1.0f);
    undo->separate();
    change(pitch, 2.0f);
    ASSERT_TRUE(undo->undo());
    change(pitch, 5.0f);  // would merge into the step of the first change
    // The step that set 2.0 is gone, since redoing it would overwrite the newer 5.0.
    EXPECT_FALSE(undo->redo());
    EXPECT_FLOAT_EQ(value(pitch), 5.0f);
    ASSERT_TRUE(undo->undo());
    // Had the change to 5.0 merged into the first step, this undo would go back past 1.0 to the
    // value before the test.
    EXPECT_FLOAT_EQ(value(pitch), 1.0f);
}

TEST_F(UndoManTest, ParameterListAndStepComeBackExactly) {
    const std::vector<QBParam> list = {partAddress(6, "LVL"), partAddress(6, "PAN"), patternAddress("XBPM")};
    std::vector<float> before;
    for (QBParam a : list) before.push_back(value(a));
    undo->addUndoForParameters(list);
    engine->safeSetParameter(list[0], 0.3f);
    engine->safeSetParameter(list[1], 0.9f);
    engine->safeSetParameter(list[2], 133.0f);
    // No new step results, so the first recording keeps the original values, while redo later
    // brings the last ones: 0.3 from before this call and 0.1 from after it.
    undo->addUndoForParameters(list);  // the same list merges
    engine->safeSetParameter(list[1], 0.1f);
    undo->separate();
    undo->addUndoForNote(17, 6);
    test::setNote(*engine, 6, 17, 72, 33);
    // The shift is set in the record itself, so the byte comparison also covers a field that
    // `setNote` was not given.
    engine->partRecord(6).notes[17].shift = 0.25;
    const std::vector<uint8_t> stepsAfter = notesToBytes(engine->partRecord(6).notes);
    waitForRenderCycle(*engine);

    EXPECT_EQ(undoCount(), 2);
    for (std::size_t i = 0; i < list.size(); ++i) EXPECT_FLOAT_EQ(value(list[i]), before[i]) << i;
    // Part 6 had no steps before, so after the undo its notes must equal those of a default record
    // byte for byte.
    EXPECT_EQ(notesToBytes(engine->partRecord(6).notes), notesToBytes(one_part_param{}.notes));

    // Redo runs in the order of recording: first the parameter list, then the step.
    ASSERT_TRUE(undo->redo());
    ASSERT_TRUE(undo->redo());
    EXPECT_FLOAT_EQ(value(list[0]), 0.3f);
    EXPECT_FLOAT_EQ(value(list[1]), 0.1f);
    EXPECT_FLOAT_EQ(value(list[2]), 133.0f);
    EXPECT_EQ(notesToBytes(engine->partRecord(6).notes), stepsAfter);
}

TEST_F(UndoManTest, APartComesBackWhole) {
    const Dictionary before = engine->copyPart(5);
    undo->addUndoForPart(5);
    reworkPart(5, "snare.wav");
    undo->addUndoForPart(5);  // merges
    const Dictionary after = engine->copyPart(5);
    // The pointer and the count are taken while the part holds the sample. Undo must give up
    // exactly one reference, and redo must take it again on the same object.
    one_cached_sample* sample = engine->partRecord(5).sample;
    const int32_t references = sample->refCount;

    ASSERT_TRUE(undo->undo());
    EXPECT_EQ(engine->copyPart(5), before);
    EXPECT_EQ(engine->partRecord(5).sample, nullptr);
    EXPECT_EQ(sample->refCount, references - 1);
    // Shows that the second recording of part 5 merged into the first.
    EXPECT_FALSE(undo->undo());

    ASSERT_TRUE(undo->redo());
    EXPECT_EQ(engine->copyPart(5), after);
    EXPECT_EQ(engine->partRecord(5).sample, sample);
    EXPECT_EQ(sample->refCount, references);
    EXPECT_EQ(engine->partRecord(5).lastStep, 12);
}

TEST_F(UndoManTest, AllPartsComeBackWithTheirOwnObjectsAndSampleReferences) {
    reworkPart(1, "kick.wav");
    one_cached_sample* kick = engine->partRecord(1).sample;
    const std::vector<Dictionary> before = allParts();
    const int32_t kickReferences = kick->refCount;
    // Kept to check that a restore fills the automator the record already has instead of putting
    // another object in its place.
    const QBATM* automatorOfPart1 = engine->partRecord(1).automator;

    undo->addUndoAllParts();
    // Replaces the kick with another sample, so the kick has one reference fewer until the undo
    // gives it back.
    reworkPart(1, "clap.wav");
    reworkPart(9, "hat.wav");
    test::setNote(*engine, 15, 0, 30);
    const std::vector<Dictionary> after = allParts();

    ASSERT_TRUE(undo->undo());
    EXPECT_EQ(differences(before), std::vector<std::string>{});
    EXPECT_EQ(engine->partRecord(1).sample, kick);
    EXPECT_EQ(kick->refCount, kickReferences);
    EXPECT_EQ(engine->partRecord(9).sample, nullptr);
    EXPECT_EQ(engine->partRecord(9).lastStep, 16);  // the typed fields follow
    EXPECT_EQ(engine->partRecord(1).automator, automatorOfPart1);  // the record keeps its own objects

    ASSERT_TRUE(undo->redo());
    EXPECT_EQ(differences(after), std::vector<std::string>{});
    EXPECT_EQ(kick->refCount, kickReferences - 1);
    EXPECT_EQ(engine->partRecord(9).lastStep, 12);
    // A second undo after the redo shows that the restored state survives a full cycle.
    ASSERT_TRUE(undo->undo());
    EXPECT_EQ(differences(before), std::vector<std::string>{});
}

TEST_F(UndoManTest, AutomationComesBackForAPartAndForThePattern) {
    const QBParam mfxX = patternAddress("XMFX");
    test::automate(*engine, 7, 12, 3, 0.2f);
    test::automate(*engine, -1, int32_t(mfxX), 9, 0.6f);
    // A part without automation has no "Auto" entry; an empty value stands in for it, so both
    // cases can be compared.
    auto tracks = [&](int p) {
        return engine->copyPart(p).count("Auto") ? engine->copyPart(p).at("Auto") : Value();
    };
    // Copies the steps into a vector of its own, so the snapshot stays as it was when the
    // automation is cleared later.
    auto patternTrack = [&] {
        auto steps = engine->Automator->getAutomationForParam(int32_t(mfxX));
        return std::vector<uint16_t>(steps.begin(), steps.end());
    };
    const Value partBefore = tracks(7);
    const std::vector<uint16_t> patternBefore = patternTrack();

    // Records the step for part 7 through the panel's request queue instead of a direct call.
    // Draining has to come before the edits, or the step would already contain them.
    engine->postToPanel({PanelRequestKind::UndoForAutomation, 7});
    engine->drainPanelRequests(nullptr);
    test::automate(*engine, 7, 12, 4, 0.9f);
    test::automate(*engine, 7, 4, 0, 0.5f);
    undo->separate();
    undo->addUndoForAutomator(UndoMan::kPatternAutomationPart);
    // Removes the track with step 9, so undo has to bring back lost automation and also drop the
    // new step 1.
    engine->Automator->clear();
    test::automate(*engine, -1, int32_t(mfxX), 1, 1.0f);
    const Value partAfter = tracks(7);
    const std::vector<uint16_t> patternAfter = patternTrack();

    EXPECT_EQ(undoCount(), 2);
    EXPECT_EQ(tracks(7), partBefore);
    EXPECT_EQ(patternTrack(), patternBefore);
    ASSERT_TRUE(undo->redo());
    ASSERT_TRUE(undo->redo());
    EXPECT_EQ(tracks(7), partAfter);
    EXPECT_EQ(patternTrack(), patternAfter);
}

TEST_F(UndoManTest, TheWholePatternComesBack) {
    test::setNote(*engine, 0, 0, 36);
    change(patternAddress("XBPM"), 98.0f);
    // Drops the tempo step, so the state with 98 BPM and one note is the oldest one that undo can
    // reach.
    undo->clear();
    const Dictionary before = pattern();
    const int32_t number = engine->patternNumber;

    undo->addUndoForEntirePattern();
    reworkPart(2, "tom.wav");
    engine->safeSetParameter(patternAddress("XPLN"), 4.0f);
    engine->safeSetParameter(patternAddress("XBPM"), 140.0f);
    test::automate(*engine, -1, int32_t(patternAddress("XMFX")), 2, 0.5f);
    waitForRenderCycle(*engine);
    const Dictionary after = pattern();
    // If the edits had left the pattern equal, the comparisons below would prove nothing.
    ASSERT_NE(after, before);

    ASSERT_TRUE(undo->undo());
    EXPECT_EQ(pattern(), before);
    EXPECT_FLOAT_EQ(value(patternAddress("XBPM")), 98.0f);
    // Restoring the contents must not move the engine to another pattern or leave a switch
    // pending.
    EXPECT_EQ(engine->patternNumber, number);
    EXPECT_EQ(engine->goToPattern, number);

    ASSERT_TRUE(undo->redo());
    EXPECT_EQ(pattern(), after);
    EXPECT_EQ(engine->patternParams.patternLength, 4);
}

// Puts two songs into the list, with one and two positions, and selects the second in song mode.
class UndoManSongTest : public UndoManTest {
protected:
    void SetUp() override {
        UndoManTest::SetUp();
        // The list is reached through a global function and outlives the test, so its contents are
        // kept for `TearDown`.
        savedSongs_ = Songs().all();
        Dictionary position{{"#", Value(3)}, {"S", Value(1)}, {"E", Value(2)}, {"M", Value(0)}};
        Songs().assign(Array{Value(Dictionary{{"LIST", Value(Array{Value(position)})}}),
                             Value(Dictionary{{"LIST", Value(Array{Value(position), Value(position)})},
                                              {"BPM", Value(90.0)}})});
        engine->globals.SSongMode = 1;
        engine->currentSong = 1;
        engine->currentSongPattern = 5;  // beyond the song: its last position is loaded
    }
    // Song mode and the list are put back before the base fixture takes down what it set up.
    void TearDown() override {
        engine->globals.SSongMode = 0;
        Songs().assign(savedSongs_);
        UndoManTest::TearDown();
    }

private:
    Array savedSongs_;
};

TEST_F(UndoManSongTest, TheCurrentSongComesBack) {
    const Dictionary before = *Songs().song(1);
    test::RecordingFrontPanel panel;
    // Clears requests left from the setup, so the recording panel sees only the calls caused by
    // the next one.
    engine->drainPanelRequests(nullptr);
    engine->postToPanel({PanelRequestKind::UndoForCurrentSong});
    engine->drainPanelRequests(&panel);
    EXPECT_EQ(panel.calls, std::vector<std::string>{"showPresetName"});
    EXPECT_EQ(Songs().song(1)->at("CHG"), Value(true));
    undo->addUndoForCurrentSong();  // the same song merges
    // Copied after the recording, so it carries the "CHG" mark, and the redo check expects the
    // mark along with the new tempo.
    Dictionary changed = *Songs().song(1);
    changed["BPM"] = 120.0;
    Songs().replaceSong(1, changed);

    ASSERT_TRUE(undo->undo());
    // The copy was taken before the song was marked as changed, so undo has to take the mark away
    // too.
    EXPECT_EQ(*Songs().song(1), before);
    EXPECT_TRUE(patterncodes::isSongPosition(engine->patternNumber));
    EXPECT_FALSE(undo->undo());
    ASSERT_TRUE(undo->redo());
    EXPECT_EQ(*Songs().song(1), changed);
}

}  // namespace
}  // namespace tonvaro
