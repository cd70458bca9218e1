/*
 * Drives the sixteen pads as fingers would and checks what reaches the engine: steps written,
 * mutes and solos queued, notes played, jumps marked. Each test gets its own unit in a test host,
 * a PadPress over that unit's engine, and a recording panel in place of the screen. A test sets
 * panel state such as mode, held buttons or shift, presses pads, and then reads the engine, the
 * pad state or the panel's messages. Mutes and solos are only queued by a press, so a block must
 * be rendered before their effect can be checked.
 */
#include "panel/PadPress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/store/UndoMan.h"
#include "panel/ChordsFile.h"
#include "panel/PadLights.h"
#include "panel/TransportPlay.h"
#include "tests/panel/ChordVoices.h"
#include "tests/panel/RecordingPadPanel.h"
#include "tests/plugin/unit/UnitFixture.h"
#include "tests/support/Onsets.h"

namespace tonvaro::test {
namespace {

constexpr double kRate = 48000;
constexpr uint32_t kBlock = 256;

// Fills the panel interface that pressPlay asks for with empty methods, so that a test can start
// the transport without any buttons to update.
class SilentTransportPanel : public TransportPlayPanel {
public:
    void updateTransportButtons() override {}
    void lightPlay() override {}
    void removeLatch() override {}
    void pressRecord() override {}
};

// The pads of a panel over a unit in a test host: every part's steps are
// cleared, part 0 is current and page 0 is shown.
class PadPressTest : public UnitTest {
protected:
    void SetUp() override {
        UnitTest::SetUp();
        unit_ = &makeUnit();
        host_ = &hostFor(*unit_);
        ASSERT_EQ(host_->load(kRate), 0);
        render(kBlock);
        // A tap in sequencer mode toggles its step, so a step left on here would be switched off
        // by a test that means to write it.
        for (int p = 0; p < 16; ++p)
            for (one_note& step : engine().partRecord(p).notes) step = one_note{};
        engine().curPart = 0;
        engine().curPage = 0;
        pads_ = std::make_unique<PadPress>(engine(), panel_);
    }
    QBDSP& engine() { return engineOf(*unit_); }
    PadPress& pads() { return *pads_; }

    // Renders `frames` frames in blocks; the left channel.
    std::vector<float> render(uint32_t frames) {
        std::vector<float> out;
        // Rounds up to whole blocks: 12000 frames take 47 blocks, so 12032 samples come back. The
        // host's clock has to advance after each block, or the next one would be rendered at the
        // same time.
        for (uint32_t done = 0; done < frames; done += kBlock) {
            host_->render(0, kBlock);
            out.insert(out.end(), host_->left(), host_->left() + kBlock);
            host_->advance(kBlock);
        }
        return out;
    }
    void startPlaying() {
        SilentTransportPanel transport;
        pressPlay(engine(), false, transport);
    }
    // A complete touch. Tests that look at the state while a finger is still down call tapPadBegin
    // alone.
    void tap(int pad) {
        pads().tapPadBegin(pad, 0.5, 0.5);
        pads().tapPadEnd(pad);
    }
    // The last touch ended: the panel ends the step toggles' undo session.
    void endTouch() {
        // An id of 0 means that no session is open. It is reset afterwards so that a later
        // endTouch doesn't end the same session twice.
        if (panel_.seqUndoSession != 0) engine().undoMan->endSession(panel_.seqUndoSession);
        panel_.seqUndoSession = 0;
    }

    RecordingPadPanel panel_;
    TonvaroAudioUnit* unit_ = nullptr;
    TestHost* host_ = nullptr;
    // Declared after panel_ and therefore destroyed before it, since it is built over that panel.
    std::unique_ptr<PadPress> pads_;
};

TEST_F(PadPressTest, SeqPadsWriteStepsThatSoundOnTheirSixteenths) {
    engine().patternParams.tempo = 120;
    panel_.mode = padmode::kSeq;
    for (int pad : {0, 4, 8, 12}) tap(pad);

    const one_part_param& part = engine().partRecord(0);
    for (int step = 0; step < 16; ++step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(part.notes[step].on, step % 4 == 0);
    }
    // A freshly written step holds note 60 raised by parameter 1034, the key.
    EXPECT_EQ(part.notes[4].midinote[0], 60 + int(engine().getParameter(1034)));
    EXPECT_EQ(part.notes[4].len, 1.0);
    EXPECT_FALSE(part.notes[4].busy);

    startPlaying();
    const std::vector<float> audio = render(uint32_t(2 * kRate));  // one bar at 120 BPM
    const int64_t sixteenth = int64_t(kRate * 60 / 120 / 4);       // 6000 frames
    const std::vector<int64_t> found = onsets(audio, sixteenth / 2);
    ASSERT_EQ(found.size(), 4u);
    // Steps 0, 4, 8 and 12 are due at frames 0, 24000, 48000 and 72000, give or take one block of
    // 256 frames.
    for (size_t i = 0; i < found.size(); ++i) EXPECT_NEAR(found[i], int64_t(i) * 4 * sixteenth, kBlock) << i;
}

TEST_F(PadPressTest, AStepSwitchedOffAndOnKeepsItsNotesUnlessShiftIsHeld) {
    panel_.mode = padmode::kSeq;
    // A page holds sixteen steps, so pad 2 on page 1 is step 1 * 16 + 2 = 18.
    engine().curPage = 1;
    tap(2);  // step 18
    one_note& step = engine().partRecord(0).notes[18];
    ASSERT_TRUE(step.on);
    // The default step has no second note, so this one tells a step that was merely switched back
    // on from one that was written anew.
    step.midinote[1] = 67;
    tap(2);
    EXPECT_FALSE(step.on);
    tap(2);
    EXPECT_TRUE(step.on);
    EXPECT_EQ(step.midinote[1], 67);
    tap(2);
    panel_.shift = true;
    tap(2);
    EXPECT_EQ(step.midinote[1], -1) << "SHIFT gives the default step";
}

TEST_F(PadPressTest, AMutePadSilencesItsPartOnceTheCommandApplies) {
    panel_.mode = padmode::kSeq;
    // With all sixteen steps filled, the silence checked later can't be mistaken for a gap between
    // steps.
    for (int pad = 0; pad < 16; ++pad) tap(pad);
    startPlaying();
    ASSERT_GT(onsets(render(12000), 100).size(), 0u);

    pads().setPadMode(padmode::kMute);
    EXPECT_EQ(panel_.messages.back(), "Mute Mode");
    pads().tapPadBegin(0, 0.5, 0.5);
    EXPECT_EQ(engine().muteCommand, 1) << "pending until the engine applies it";
    EXPECT_EQ(engine().partRecord(0).muted, 0);
    render(kBlock);
    EXPECT_EQ(engine().muteCommand, 0);
    EXPECT_EQ(engine().partRecord(0).muted, 1);
    render(12000);  // the release dies away
    const std::vector<float> after = render(24000);
    EXPECT_TRUE(onsets(after, 100).empty()) << "a muted part plays none of its steps";
    EXPECT_FALSE(padFaces(pads(), {})[0].lit);
    EXPECT_TRUE(padFaces(pads(), {})[1].lit);
}

TEST_F(PadPressTest, MutePadsQueueTogglesForTheirGroupAndSolosWhileMuteIsHeld) {
    struct Case {
        const char* name;
        bool muteHeld;
        std::vector<int> pads;
        int32_t command;
    };
    // Each part has one bit in the low half: parts 3, 7 and 9 share group 2 and give 0x8 + 0x80 +
    // 0x200 = 0x288. Solo toggles use the same part bits with bit 17 added, so parts 2 and 5 give
    // 0x4 + 0x20 + 0x20000 = 0x20024. Tapping part 2 again clears its bit but leaves bit 17, hence
    // 0x20020.
    const Case cases[] = {
        {"mute group 2 of pad 3", false, {3}, 0x288},
        {"a second tap takes the toggle back", false, {3, 3}, 0},
        {"MUTE held: solo toggles", true, {2, 5}, 0x20024},
        {"MUTE held: tapped twice leaves it", true, {2, 5, 2}, 0x20020},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No block is rendered between the cases, so the previous command would still be pending
        // and the new toggles would combine with it.
        engine().muteCommand = 0;
        for (int p : {3, 7, 9}) engine().partRecord(p).muteGroup = 2;
        panel_.mode = padmode::kMute;
        panel_.held.clear();
        if (c.muteHeld) panel_.held.insert(PadButton::Mute);
        for (int pad : c.pads) pads().tapPadBegin(pad, 0.5, 0.5);
        EXPECT_EQ(engine().muteCommand, c.command);
    }
}

TEST_F(PadPressTest, SoloAcrossSeveralPartsThenUnsolo) {
    panel_.mode = padmode::kMute;
    panel_.held.insert(PadButton::Mute);
    // Both presses come before the next block, so their toggles gather in one pending command that
    // the engine then applies together as bits 1 and 2.
    pads().tapPadBegin(1, 0.5, 0.5);
    pads().tapPadBegin(2, 0.5, 0.5);
    EXPECT_EQ(panel_.messages.back(), "Solo Part");
    EXPECT_EQ(engine().curPart, 2);
    render(kBlock);
    EXPECT_EQ(engine().solo, 0b110u);
    panel_.held.clear();

    // While parts are soloed, a plain press no longer toggles a mute: it replaces the whole solo
    // set, here parts 1 and 2, with the pressed part.
    pads().tapPadBegin(5, 0.5, 0.5);  // solo this part alone
    render(kBlock);
    EXPECT_EQ(engine().solo, 1u << 5);

    panel_.shift = true;  // joins the solo set
    pads().tapPadBegin(7, 0.5, 0.5);
    pads().tapPadBegin(9, 0.5, 0.5);
    render(kBlock);
    EXPECT_EQ(engine().solo, (1u << 5) | (1u << 7) | (1u << 9));
    const auto faces = padFaces(pads(), {});
    for (int i = 0; i < 16; ++i) EXPECT_EQ(faces[size_t(i)].lit, i == 5 || i == 7 || i == 9) << i;
    EXPECT_EQ(modeButtonLights(pads(), {})[0], (ButtonLight{1, 1, 1})) << "MUTE blinks while parts are soloed";

    panel_.shift = false;
    pads().setPadMode(padmode::kMute);  // MUTE again: every soloed part leaves the solo
    EXPECT_EQ(panel_.messages.back(), "Unsolo");
    render(kBlock);
    EXPECT_EQ(engine().solo, 0u);
}

TEST_F(PadPressTest, ChordPadsShowTheChordFileNamesAndPlayThoseChords) {
    ASSERT_TRUE(loadChordsFile(engine()));
    engine().globals.SOctave = 0;
    engine().safeSetParameter(partParamAddress(0, 25), 1);  // polyphonic: every voice of a chord sounds
    render(kBlock);
    pads().setPadMode(padmode::kChords);
    EXPECT_EQ(panel_.messages.back(), "Chords Mode");
    const auto labels = keyLabels(pads());
    ASSERT_TRUE(labels);
    EXPECT_EQ((*labels)[8], "C ") << "the lower row starts the set";
    EXPECT_EQ((*labels)[9], "D m ");

    for (int pad : {8, 9}) {
        SCOPED_TRACE(pad);
        // Read before the press, so the expected notes don't depend on the pad state that the
        // press writes.
        const std::array<int32_t, 4> chord = pads().chordNotesForPad(pad);
        pads().tapPadBegin(pad, 0.5, 0.5);
        render(kBlock);
        const ChordVoices voices = chordVoices(engine(), chord, 0);
        EXPECT_GE(voices.notes.size(), 3u);
        EXPECT_EQ(voices.sounding, voices.notes);
        EXPECT_EQ(pads().pad(pad).playingNote, chord);
    }
    // Pad 8 never got a tapPadEnd, so its playing part can only have been reset by the press of
    // pad 9.
    EXPECT_EQ(pads().pad(8).playingPart, -1) << "the second chord released the first";
    pads().tapPadEnd(9);
    EXPECT_EQ(pads().pad(9).playingPart, -1);
}

TEST_F(PadPressTest, KeyboardPadsPlayTheScaleAndLeaveOutKeysBeyondTheMidiRange) {
    ASSERT_TRUE(loadChordsFile(engine()));
    engine().unsafeSetParameter(1034, 0, 0);  // key C
    engine().globals.SOctave = 1;
    pads().setPadMode(padmode::kKeys);
    EXPECT_EQ(pads().keyNoteForPad(8), 60) << "the lower-left pad plays the scale's first entry";
    pads().tapPadBegin(8, 0.5, 0.5);
    EXPECT_EQ(pads().pad(8).playingNote[0], 60);
    pads().tapPadEnd(8);
    EXPECT_EQ((*keyLabels(pads()))[8], "C 4");

    engine().globals.SOctave = 3;
    engine().unsafeSetParameter(1035, 35, 0);  // a scale of octaves: the upper row climbs past 127
    int beyond = -1;
    // Looks for the first pad whose note exceeds 127 instead of naming one, which keeps the test
    // independent of how the scale is laid out over the rows.
    for (int pad = 0; pad < 16 && beyond < 0; ++pad)
        if (pads().keyNoteForPad(pad) > 127) beyond = pad;
    // If no pad was found, beyond is still -1. Stopping here keeps it from being used as a pad
    // number and as an index into the labels.
    ASSERT_GE(beyond, 0);
    pads().tapPadBegin(beyond, 0.5, 0.5);
    EXPECT_EQ(pads().pad(beyond).playingPart, -1) << "no key beyond 127 is played";
    pads().tapPadEnd(beyond);
    EXPECT_EQ((*keyLabels(pads()))[size_t(beyond)], "---");

    panel_.stepEditorOpen = true;  // nor entered into a step
    panel_.step = 5;
    pads().tapPadBegin(beyond, 0.5, 0.5);
    pads().tapPadEnd(beyond);
    EXPECT_FALSE(engine().partRecord(0).notes[5].on);
    EXPECT_EQ(engine().partRecord(0).notes[5].midinote[0], -1);
}

TEST_F(PadPressTest, NoteEntryFillsPolyphonicStepsAndTakesBackANoteEnteredTwice) {
    one_part_param& part = engine().partRecord(0);
    part.polyphonic = 1;
    part.velocity = 90;
    panel_.stepEditorOpen = true;
    panel_.step = 20;
    const one_note& step = part.notes[20];
    pads().inputNote(60);
    pads().inputNote(64);
    EXPECT_TRUE(step.on);
    EXPECT_EQ(step.vel, 90);
    EXPECT_EQ(step.len, 1.0);
    EXPECT_EQ(std::vector<int>(step.midinote, step.midinote + 4), (std::vector<int>{60, 64, -1, -1}));
    EXPECT_EQ(panel_.previews.back(), (std::pair<int, int>{20, 0}));
    EXPECT_EQ(panel_.stepCursor, 20);
    // Entering a note the step already holds removes it. Once 60 and 64 are both gone, the step
    // has nothing left to play.
    pads().inputNote(60);
    pads().inputNote(64);
    EXPECT_FALSE(step.on) << "a step without notes is switched off";
    // Six notes, 40 to 45, meet four slots: the first four fill them, and 44 and 45 are dropped
    // without replacing anything.
    for (int i = 0; i < 6; ++i) pads().inputNote(40 + i);
    EXPECT_EQ(std::vector<int>(step.midinote, step.midinote + 4), (std::vector<int>{40, 41, 42, 43}))
        << "a full step ignores further notes";

    // On a monophonic part a new note replaces the step's content: 72 takes the first slot and the
    // other three go back to -1.
    part.polyphonic = 0;
    pads().inputNote(72);
    EXPECT_EQ(std::vector<int>(step.midinote, step.midinote + 4), (std::vector<int>{72, -1, -1, -1}));
    pads().inputNote(200);
    EXPECT_EQ(step.midinote[0], 72) << "a note outside the MIDI range is not entered";
}

TEST_F(PadPressTest, AChordEnteredTwiceIntoTheEditedStepClearsIt) {
    ASSERT_TRUE(loadChordsFile(engine()));
    pads().setPadMode(padmode::kChords);
    panel_.stepEditorOpen = true;
    panel_.step = 3;
    const one_note& step = engine().partRecord(0).notes[3];
    const std::array<int32_t, 4> chord = pads().chordNotesForPad(10);
    pads().tapPadBegin(10, 0.5, 0.5);
    EXPECT_TRUE(step.on);
    for (size_t v = 0; v < 4; ++v) EXPECT_EQ(step.midinote[v], chord[v]) << v;
    pads().tapPadEnd(10);
    // The step now holds exactly this chord, so the second press takes its notes out again, as
    // repeated single notes do in note entry.
    pads().tapPadBegin(10, 0.5, 0.5);
    pads().tapPadEnd(10);
    EXPECT_FALSE(step.on);
    EXPECT_EQ(step.midinote[0], -1);
}

TEST_F(PadPressTest, SlicePadsNeedAUserSampleAndSendTheSliceInTheNotesHighBits) {
    engine().globals.SOctave = 0;
    pads().setPadMode(padmode::kSlice);
    pads().tapPadBegin(3, 0.5, 0.5);
    EXPECT_EQ(panel_.messages.back(), "No sample imported!");
    EXPECT_EQ(pads().pad(3).playingPart, -1);
    pads().tapPadEnd(3);

    // Part type 0xFFFF counts as a user sample, which is what the same pad lacked a moment ago.
    engine().partRecord(0).partType = 0xFFFF;
    pads().tapPadBegin(3, 0.5, 0.5);
    // 1084 is 4 * 256 + 60: the note sits in the low byte, and above it the slice counted from
    // one. The step below keeps the two apart as slice 4 and note 60, whereas curSlice counts from
    // zero and reads 3.
    EXPECT_EQ(pads().pad(3).playingNote[0], 1084);
    EXPECT_EQ(pads().curSlice(), 3);
    pads().tapPadEnd(3);

    panel_.stepEditorOpen = true;
    panel_.step = 9;
    pads().tapPadBegin(3, 0.5, 0.5);
    const one_note& step = engine().partRecord(0).notes[9];
    EXPECT_TRUE(step.on);
    EXPECT_EQ(step.slice, 4);
    EXPECT_EQ(step.midinote[0], 60);
    // The argument counts from zero, so 3 matches the stored slice 4 and is taken as a repeat.
    pads().inputSlice(3);
    EXPECT_FALSE(step.on) << "the same slice again clears the step";
}

TEST_F(PadPressTest, JumpPadsMarkTheirStepAndJumpAgainArmsTheResync) {
    pads().setPadMode(padmode::kJump);
    pads().tapPadBegin(6, 0.5, 0.5);
    EXPECT_EQ(pads().jumpSyncMode(), 0) << "jumps only while playing";
    pads().tapPadEnd(6);

    startPlaying();
    render(kBlock);
    // Cleared so that the 1 read after the release must come from the resync.
    engine().patternParams.syncBeatsNow = 0;
    pads().tapPadBegin(6, 0.5, 0.5);
    // Bit 0x80 of the step's jump mask is set while the pad is down and cleared by its release.
    EXPECT_EQ(engine().patternParams.jumpmask[6] & 0x80, 0x80);
    EXPECT_EQ(pads().jumpSyncMode(), 1);
    EXPECT_EQ(modeButtonLights(pads(), {})[5].blinkMode, 1);
    // Pressing JUMP while the pad is held moves the sync mode from 1 to 2 and does nothing more
    // yet. Releasing the pad then sets syncBeatsNow and returns the mode to 0.
    pads().setPadMode(padmode::kJump);
    EXPECT_EQ(pads().jumpSyncMode(), 2) << "the resync waits for the pad's release";
    EXPECT_EQ(engine().patternParams.syncBeatsNow, 0);
    pads().tapPadEnd(6);
    EXPECT_EQ(pads().jumpSyncMode(), 0);
    EXPECT_EQ(engine().patternParams.syncBeatsNow, 1);
    EXPECT_EQ(engine().patternParams.jumpmask[6] & 0x80, 0);
}

TEST_F(PadPressTest, ModeFourOnlyRedrawsAndTriggerModeSetsTheEnginesTriggerMode) {
    pads().setPadMode(padmode::kTrigger);
    EXPECT_TRUE(engine().triggerMidiMode);
    EXPECT_EQ(panel_.messages.back(), "Trigger Mode");
    const size_t messages = panel_.messages.size();
    // The mode stays at Trigger and no message is added, so 4 is not entered as a pad mode.
    pads().setPadMode(4);
    EXPECT_EQ(pads().padMode(), padmode::kTrigger);
    EXPECT_EQ(panel_.messages.size(), messages);
    // In trigger mode the pad number is the part number: pad 4 plays part 4 whichever part is
    // current.
    pads().tapPadBegin(4, 0.5, 0.5);
    EXPECT_EQ(pads().pad(4).playingPart, 4);
    EXPECT_EQ(engine().curPart, 4) << "one touch selects the triggered part";
    panel_.touches = 2;
    pads().tapPadBegin(7, 0.5, 0.5);
    EXPECT_EQ(engine().curPart, 4) << "a second finger only plays";
}

// Scale, chord set and microtonal tuning come from stored patterns and
// parts; values outside their tables are held to them, never read past them.
TEST_F(PadPressTest, StoredIndicesOutsideTheirTablesAreHeldToThem) {
    ASSERT_TRUE(loadChordsFile(engine()));
    struct Case {
        int32_t scale, chordset, microtonal;
    };
    // Rows come in pairs, one value above the table and one below zero: first for the scale, then
    // for the chord set, then for the tuning. The other two indices stay small, so a failing row
    // points to one table.
    const Case cases[] = {{500, 1, 0}, {-7, 1, 0}, {0, 99, 0}, {0, -3, 0}, {3, 2, 100000}, {3, 2, -5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " / " << c.chordset << " / " << c.microtonal);
        engine().patternParams.scale = c.scale;
        engine().patternParams.chordset = c.chordset;
        engine().partRecord(0).microtonal = c.microtonal;
        for (int mode : {padmode::kKeys, padmode::kChords}) {
            panel_.mode = mode;
            ASSERT_TRUE(keyLabels(pads()));
            for (int pad = 0; pad < 16; ++pad) {
                pads().tapPadBegin(pad, 0.5, 0.5);
                for (int32_t note : pads().pad(pad).playingNote) EXPECT_LE(note, 127);
                pads().tapPadEnd(pad);
            }
        }
    }
}

TEST_F(PadPressTest, StepsToggledDuringOneTouchUndoTogether) {
    panel_.mode = padmode::kSeq;
    tap(0);
    endTouch();
    // The first touch has been closed by endTouch, so these two toggles share a new undo session.
    // A single undo must revert both and leave step 0 on.
    tap(4);
    tap(8);
    endTouch();
    const one_part_param& part = engine().partRecord(0);
    // Both steps have to be on before the undo, or finding them off afterwards would prove
    // nothing.
    ASSERT_TRUE(part.notes[4].on && part.notes[8].on);
    ASSERT_TRUE(engine().undoMan->undo());
    EXPECT_FALSE(part.notes[4].on);
    EXPECT_FALSE(part.notes[8].on);
    EXPECT_TRUE(part.notes[0].on) << "the earlier touch is a step of its own";
}

}  // namespace
}  // namespace tonvaro::test
