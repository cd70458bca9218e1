#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "plugin/ui/SKPad.h"
#include "engine/render/QBARP.h"
#include "plugin/ui/SKScreen.h"
#include "plugin/ui/SKTouchPad.h"
#include "plugin/ui/TAVLabel.h"
#include "tests/panel/ChordVoices.h"
#include "tests/plugin/ui/PanelOnUnitFixture.h"
#include "tests/support/Onsets.h"

namespace tonvaro::test {
namespace {

constexpr double kRate = 48000;
constexpr int32_t kPlayCode = 0x8001, kShiftCode = 0x800A;
constexpr int32_t kPolyphonic = 25;

// The panel over its unit, played through touches on its own pads and
// buttons; every part's steps start cleared and part 0 is current.
class SKMainLayerPads : public PanelOnUnitTest {
protected:
    void SetUp() override {
        PanelOnUnitTest::SetUp();
        for (int p = 0; p < 16; ++p)
            for (one_note& step : engine().partRecord(p).notes) step = one_note{};
        engine().patternParams.tempo = 120;
        panel->selectPart(0);
    }

    SKPad& pad(int index) const { return *panel->pad(index); }
    void tapPad(int index) { touch(pad(index)); }
    void chooseMode(const char* button) {
        auto b = buttonWithText(button);
        ASSERT_TRUE(b) << button;
        touch(*b);
    }
    void play() { touch(*buttonWithLearnCode(kPlayCode)); }
    std::array<bool, 16> lit() const {
        std::array<bool, 16> on{};
        for (int i = 0; i < 16; ++i) on[size_t(i)] = pad(i).padON();
        return on;
    }
    static std::array<bool, 16> only(std::initializer_list<int> pads) {
        std::array<bool, 16> on{};
        for (int p : pads) on[size_t(p)] = true;
        return on;
    }
    std::string message() const { return panel->skScreen()->msgLabel().text(); }
};

TEST_F(SKMainLayerPads, SeqPadsTappedOnThePanelSoundOnTheirSixteenths) {
    chooseMode("SEQ");
    EXPECT_EQ(panel->padMode(), padmode::kSeq);
    EXPECT_EQ(buttonWithText("SEQ")->value(), 1);
    EXPECT_EQ(buttonWithText("TRIGGER")->value(), 0);
    for (int p : {0, 4, 8, 12}) tapPad(p);
    panel->update();
    EXPECT_EQ(lit(), only({0, 4, 8, 12})) << "the pads show the steps they switched on";

    play();
    std::vector<float> audio = renderLeft(uint32_t(2 * kRate));
    audio.resize(size_t(2 * kRate));  // one bar at 120 BPM
    const int64_t sixteenth = int64_t(kRate * 60 / 120 / 4);          // 6000 frames
    const std::vector<int64_t> found = onsets(audio, sixteenth / 2);
    ASSERT_EQ(found.size(), 4u) << testing::PrintToString(found);
    for (size_t i = 0; i < found.size(); ++i) EXPECT_NEAR(found[i], int64_t(i) * 4 * sixteenth, 256) << i;
}

TEST_F(SKMainLayerPads, AMutePadSilencesItsPartOnceTheCommandApplies) {
    chooseMode("SEQ");
    for (int p = 0; p < 16; ++p) tapPad(p);
    play();
    ASSERT_FALSE(onsets(renderLeft(12000), 100).empty());

    chooseMode("MUTE");
    EXPECT_EQ(message(), "Mute Mode");
    tapPad(0);
    EXPECT_EQ(engine().muteCommand, 1) << "pending until the engine applies it";
    EXPECT_EQ(engine().partRecord(0).muted, 0);
    renderOnce();
    EXPECT_EQ(engine().partRecord(0).muted, 1);
    renderLeft(12000);  // the release dies away
    EXPECT_TRUE(onsets(renderLeft(24000), 100).empty()) << "a muted part plays none of its steps";
    panel->update();
    EXPECT_FALSE(pad(0).padON());
    EXPECT_TRUE(pad(1).padON());
}

TEST_F(SKMainLayerPads, SoloAcrossSeveralPartsThenUnsolo) {
    chooseMode("MUTE");
    const uint64_t mute = press(*buttonWithText("MUTE"));
    tapPad(1);
    tapPad(2);
    lift(mute);
    EXPECT_EQ(message(), "Solo Part");
    EXPECT_EQ(engine().curPart, 2) << "the solo gesture selects the part";
    renderOnce();
    EXPECT_EQ(engine().solo, 0b110u);

    tapPad(5);  // with a solo active: this part alone
    renderOnce();
    EXPECT_EQ(engine().solo, 1u << 5);
    const uint64_t shift = press(*buttonWithLearnCode(kShiftCode));
    tapPad(7);  // SHIFT: joins the solo set
    tapPad(9);
    lift(shift);
    renderOnce();
    EXPECT_EQ(engine().solo, (1u << 5) | (1u << 7) | (1u << 9));
    panel->update();
    EXPECT_EQ(lit(), only({5, 7, 9}));
    EXPECT_EQ(buttonWithText("MUTE")->blinkMode(), SKButton::kBlinkFast) << "MUTE blinks while parts are soloed";

    chooseMode("MUTE");
    EXPECT_EQ(message(), "Unsolo");
    renderOnce();
    EXPECT_EQ(engine().solo, 0u);
}

TEST_F(SKMainLayerPads, ChordPadsShowTheChordFileNamesAndPlayThoseChords) {
    engine().globals.SOctave = 0;
    engine().safeSetParameter(partParamAddress(0, kPolyphonic), 1);  // every voice of a chord sounds
    renderOnce();
    chooseMode("CHORDS");
    EXPECT_EQ(message(), "Chords Mode");
    EXPECT_EQ(pad(8).keylabel().text(), "C ") << "the lower row starts the set";
    EXPECT_EQ(pad(9).keylabel().text(), "D m ");
    EXPECT_TRUE(pad(9).keylabel().visible());

    for (int p : {8, 9}) {
        SCOPED_TRACE(p);
        const std::array<int32_t, 4> chord = panel->padPress().chordNotesForPad(p);
        const uint64_t finger = press(pad(p));
        renderOnce();
        const ChordVoices voices = chordVoices(engine(), chord, 0);
        EXPECT_GE(voices.notes.size(), 3u);
        EXPECT_EQ(voices.sounding, voices.notes);
        panel->update();
        EXPECT_EQ(lit(), only({p})) << "the held chord pad is lit";
        lift(finger);
    }
    chooseMode("SEQ");
    EXPECT_FALSE(pad(9).keylabel().visible()) << "key labels leave with the chords";
}

TEST_F(SKMainLayerPads, TheTouchPadArpeggiatesTheHeldChordPadsNotes) {
    chooseMode("CHORDS");
    touch(*buttonWithText("ARPEG"));
    const std::array<int32_t, 4> chord = panel->padPress().chordNotesForPad(9);
    const uint64_t held = press(pad(9));
    SKTouchPad* touchPad = nullptr;
    for (const auto& child : panel->children())
        if (auto* t = dynamic_cast<SKTouchPad*>(child.get())) touchPad = t;
    ASSERT_NE(touchPad, nullptr);
    const uint64_t arpeggio = press(*touchPad);
    const QBARP& arp = *engine().Arpeggiator;
    std::vector<int32_t> expected;
    for (int32_t note : chord)
        if (note >= 0) expected.push_back(note);
    EXPECT_EQ(std::vector<int32_t>(arp.heldNotes, arp.heldNotes + arp.heldCount), expected);
    lift(arpeggio);
    lift(held);
}

// What lights in each mode after one touch: the mode's button alone, and the
// pads the mode's rule lights.
TEST_F(SKMainLayerPads, PadLightsFollowEachMode) {
    engine().partRecord(0).notes[3].on = true;  // part 0 has step 3
    struct Case {
        const char* button;
        int held;  // a pad held while the frame is drawn, or -1
        std::array<bool, 16> lit;
    };
    const Case cases[] = {
        {"SEQ", -1, only({3})},
        {"JUMP", -1, only({3})},
        {"TRIGGER", 6, only({6})},
        {"ERASE", 10, only({10})},
        {"MUTE", -1, only({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})},
        {"KEYS", -1, only({})},
        {"CHORDS", 2, only({2})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        chooseMode(c.button);
        const uint64_t finger = c.held >= 0 ? press(pad(c.held)) : 0;
        panel->update();
        EXPECT_EQ(lit(), c.lit);
        for (const char* other : {"MUTE", "TRIGGER", "SEQ", "KEYS", "CHORDS", "JUMP", "ERASE", "SLICE"})
            EXPECT_EQ(buttonWithText(other)->value(), std::string(other) == c.button ? 1 : 0) << other;
        if (c.held >= 0) lift(finger);
        renderLeft(24000);  // what the touch played dies away
        panel->selectPart(0);
    }
}

TEST_F(SKMainLayerPads, KeyboardPadsLightWhileTheirNoteSoundsAndShowTheirNames) {
    engine().unsafeSetParameter(1034, 0, 0);  // key C
    engine().globals.SOctave = 1;
    chooseMode("KEYS");
    EXPECT_EQ(pad(8).keylabel().text(), "C 4");
    const uint64_t finger = press(pad(8));
    renderOnce();
    EXPECT_TRUE(engine().isNoteSounds(60, 0));
    panel->update();
    EXPECT_TRUE(pad(8).padON());
    lift(finger);
}

TEST_F(SKMainLayerPads, ANewPanelForTheUnitComesBackInTheSavedPadMode) {
    chooseMode("CHORDS");
    panel->saveSettings();
    unit().setMainlayer(nullptr);
    panel = std::make_shared<SKMainLayer>();
    panel->setScreenSize({512, 358});
    panel->initializeWithAudioUnit(std::shared_ptr<TonvaroAudioUnit>(&unit(), [](TonvaroAudioUnit*) {}), &engine());
    unit().setMainlayer(panel.get());
    EXPECT_EQ(panel->padMode(), padmode::kChords);
    EXPECT_EQ(buttonWithText("CHORDS")->value(), 1);
    EXPECT_TRUE(pad(8).keylabel().visible());
    EXPECT_EQ(pad(8).keylabel().text(), "C ");
}

TEST_F(SKMainLayerPads, TheSelectedPartsPadShowsItsBigLightAndTheKnobsItsSoundKind) {
    chooseMode("TRIGGER");
    engine().unsafeSetParameter(partParamAddress(5, 1), 21, 0);  // part 5: kind 21
    tapPad(5);
    EXPECT_EQ(engine().curPart, 5);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(pad(i).bigON(), i == 5) << i;
    EXPECT_EQ(knobWithParameter(2)->text(), "SYNC");
    EXPECT_EQ(knobWithParameter(3)->text(), "PW");
}

}  // namespace
}  // namespace tonvaro::test
