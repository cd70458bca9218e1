#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "app/engine/AppEngine.h"
#include "app/ui/panel/TapTempo.h"
#include "engine/core/one_part_param.h"
#include "engine/store/UndoMan.h"
#include "tests/app/ui/panel/PanelCommandsFixture.h"

// The app panel's transport on a real engine: the count-in of a recording
// and the Link timeline it starts, a recording pass as one undo step, STOP
// ending MIDI clock, and tap tempo.
namespace tonvaro::test {
namespace {

constexpr int kStop = 0, kPlay = 1, kRecord = 2;

class PanelPagesTransport : public PanelCommandsTest {
protected:
    ~PanelPagesTransport() override { midiClockDetected.store(false); }

    double beatsPerBlock() { return double(engine().currentTempo) / 60.0 * kBlock / kRate; }
    int stepsOn(int part) {
        int on = 0;
        for (const one_note& step : engine().partRecord(part).notes) on += step.on ? 1 : 0;
        return on;
    }
};

// REC and PLAY touched on the panel.
TEST_F(PanelPagesTransport, ArmedRecordThenPlayCountsInOneBarWithMetronome2) {
    engine().globals.SMetronome = 2;
    ASSERT_EQ(engine().patternParams.beatsPerBar, 4);
    tap(button("recicon"));
    EXPECT_EQ(engine().playMode, 4);
    EXPECT_EQ(button("recicon").value(), 3);
    EXPECT_NE(button("playicon").blinkMode(), 0);
    tap(button("playicon"));
    EXPECT_EQ(engine().patternParams.metronomePrecount, 5);

    renderBlock();
    EXPECT_EQ(engine().playMode, 5);
    EXPECT_EQ(button("playicon").value(), 2);
    EXPECT_EQ(button("playicon").blinkMode(), 0);
    // The Link session was asked for the same beat, so the block starts there.
    EXPECT_NEAR(engine().timelineBeatCursor - beatsPerBlock(), -4.004, 1e-4);
    EXPECT_EQ(engine().barsPlayed, -1);
}

TEST_F(PanelPagesTransport, PlayWithoutRecordingStartsAtTheBarWithoutCountIn) {
    engine().globals.SMetronome = 3;
    pages().transportButton(kPlay);
    EXPECT_EQ(engine().patternParams.metronomePrecount, 0);
    renderBlock();
    EXPECT_NEAR(engine().timelineBeatCursor - beatsPerBlock(), -0.004, 1e-4);
}

// Everything a pass records (notes played on the pads' note path, from REC
// to STOP) goes with one UNDO.
TEST_F(PanelPagesTransport, NotesRecordedInOnePassAreUndoneAsOneStep) {
    engine().globals.SSongMode = 0;
    openAndRender(0);
    engine().globals.SMetronome = 0;
    constexpr int kPart = 3;
    const int before = stepsOn(kPart);
    pages().transportButton(kRecord);
    pages().transportButton(kPlay);
    for (int i = 0; i < 10; ++i) renderBlock();
    for (int note = 0; note < 3; ++note) {
        engine().safeMidiNoteOn(60, 127, 0, false, kPart, 0);
        for (int i = 0; i < 20; ++i) renderBlock();
        engine().safeMidiNoteOff(60, 0, 0, false, kPart, 0);
        for (int i = 0; i < 20; ++i) renderBlock();
    }
    pages().transportButton(kStop);
    renderBlock();
    ASSERT_GE(stepsOn(kPart), before + 2);

    EXPECT_TRUE(engine().undoMan->undo());
    EXPECT_EQ(stepsOn(kPart), before);
    EXPECT_FALSE(engine().undoMan->undo());
}

TEST_F(PanelPagesTransport, StopEndsFollowingMidiClock) {
    engine().globals.SMidiClockSync = 1;
    engine().midiClock.handleMidiClock(0xFA, now);
    ASSERT_NE(engine().midiClock.clockState(), 0);
    midiClockDetected.store(true);
    pages().transportButton(kStop);
    EXPECT_FALSE(midiClockDetected.load());
    EXPECT_EQ(engine().midiClock.clockState(), 0);
}

TEST(TapTempo, TapsGiveTheTempoOfTheirMeanInterval) {
    const struct {
        const char* what;
        std::vector<double> taps;
        std::optional<float> last;
    } cases[] = {
        {"steady half seconds", {0, 0.5, 1.0, 1.5}, 120.0f},
        {"a pause over 2 s restarts", {0, 0.5, 1.0, 1.5, 3.6}, std::nullopt},
        {"then counting goes on", {0, 0.5, 1.0, 1.5, 3.6, 4.1}, 120.0f},
        {"much slower than the mean restarts", {0, 0.5, 1.5}, std::nullopt},
        {"the mean of the last four", {0, 1.0, 1.5, 2.0, 2.5, 3.0}, 120.0f},
        {"the mean of three", {0, 0.4, 0.9, 1.5}, 120.0f},
        {"very fast taps are held to 999", {0, 0.05, 0.1}, 999.0f},
        {"a tempo to the nearest tenth", {0, 0.7, 1.4}, 85.7f},
    };
    for (const auto& c : cases) {
        TapTempo taps;
        std::optional<float> tempo;
        for (double t : c.taps) tempo = taps.tap(t);
        ASSERT_EQ(tempo.has_value(), c.last.has_value()) << c.what;
        if (tempo) {
            EXPECT_NEAR(*tempo, *c.last, 1e-3) << c.what;
        }
    }
}

}  // namespace
}  // namespace tonvaro::test
