#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "app/ui/screen/QBScreen.h"
#include "engine/store/UndoMan.h"
#include "platform/sg/SceneRenderer.h"
#include "app/ui/widgets/RKPad.h"
#include "tests/app/ui/panel/PanelPagesFixture.h"
#include "tests/support/PictureProbe.h"

namespace tonvaro::test {
namespace {

constexpr int32_t kVelopads = 44;

// The app's pads, played through touches on the panel's scene.
class PanelPagesPads : public PanelPagesTest {
protected:
    RKPad& pad(int index) { return *pages().pad(index); }
    // The sounding voice of `note` on `part`, or null.
    const one_voice* voiceOf(int32_t part, int32_t note) {
        for (const one_voice& v : engine().tavVoice)
            if (v.on && v.part == part && v.note == note) return &v;
        return nullptr;
    }
    std::array<bool, 16> lit() {
        std::array<bool, 16> on{};
        for (int i = 0; i < 16; ++i) on[size_t(i)] = pad(i).padON();
        return on;
    }
};

TEST_F(PanelPagesPads, ATriggerPadTouchedAtItsCentrePlaysItsPartAtFullVelocityAndLightsNextFrame) {
    engine().unsafeSetParameter(partParamAddress(3, kVelopads), 2, 0);  // velocity from the centre
    tap(button("TRIGGER"));
    EXPECT_EQ(pages().padMode(), 1);
    EXPECT_EQ(button("TRIGGER").value(), 1);
    EXPECT_EQ(button("SEQ").value(), 0);

    press(7, centreOf(pad(3).face()));
    EXPECT_EQ(pad(3).playingPart, 3);
    EXPECT_EQ(pad(3).playingNote[0], 60);
    renderBlock();
    const one_voice* voice = voiceOf(3, 60);
    ASSERT_NE(voice, nullptr) << "note 60 sounds on part 3";
    EXPECT_EQ(voice->velocity, 127);
    EXPECT_EQ(engine().curPart, 3) << "one finger selects the triggered part";
    frames(1);
    std::array<bool, 16> expected{};
    expected[3] = true;
    EXPECT_EQ(lit(), expected);
    EXPECT_TRUE(pad(3).bigON());

    lift(7, centreOf(pad(3).face()));
    renderBlock();
    EXPECT_EQ(pad(3).playingPart, -1);
}

TEST_F(PanelPagesPads, SeqPadsToggleStepsOfTheShownBarAndTwoFingersUndoAsOne) {
    for (int p = 0; p < 16; ++p)
        for (one_note& step : engine().partRecord(p).notes) step = one_note{};
    tap(button("SEQ"));
    press(1, centreOf(pad(2).face()));
    press(2, centreOf(pad(9).face()));
    lift(1, centreOf(pad(2).face()));
    lift(2, centreOf(pad(9).face()));
    const one_part_param& part = engine().partRecord(engine().curPart);
    EXPECT_TRUE(part.notes[2].on);
    EXPECT_TRUE(part.notes[9].on);
    frames(1);
    EXPECT_TRUE(pad(2).padON());
    EXPECT_FALSE(pad(3).padON());

    ASSERT_TRUE(engine().undoMan->undo());
    EXPECT_FALSE(part.notes[2].on) << "both steps of the gesture undo together";
    EXPECT_FALSE(part.notes[9].on);
}

TEST_F(PanelPagesPads, MuteHeldSolosThePadsPartsAndMutePadsQueueTheirToggles) {
    tap(button("MUTE"));
    EXPECT_EQ(pages().padMode(), 0);
    press(1, centreOf(button("MUTE").face()));
    tap(pad(1).face(), 2);
    tap(pad(2).face(), 2);
    lift(1, centreOf(button("MUTE").face()));
    EXPECT_EQ(engine().muteCommand, 0x20006) << "both parts toggle in the solo set";
    renderBlock();
    EXPECT_EQ(engine().solo, 0b110u);

    tap(button("MUTE"));  // MUTE again: every soloed part leaves the solo
    renderBlock();
    EXPECT_EQ(engine().solo, 0u);
    tap(pad(4).face());
    EXPECT_EQ(engine().muteCommand, 1 << 4);
    renderBlock();
    EXPECT_EQ(engine().partRecord(4).muted, 1);
    frames(1);
    EXPECT_FALSE(pad(4).padON());
    EXPECT_TRUE(pad(5).padON());
}

// The pads in the note-playing and the mute mode, drawn to PNG for looking
// at: key names on every pad, the held chord lit, a muted part dark.
TEST_F(PanelPagesPads, PadModesArePictured) {
    const struct {
        const char* button;
        int held;
        const char* file;
    } shots[] = {{"CHORDS", 9, "pads-chords.png"}, {"KEYS", 10, "pads-keys.png"}, {"MUTE", -1, "pads-mute.png"}};
    engine().unsafeSetParameter(partParamAddress(6, 27), 1, 0);  // part 6 muted
    for (const auto& shot : shots) {
        SCOPED_TRACE(shot.button);
        tap(button(shot.button));
        if (shot.held >= 0) press(3, centreOf(pad(shot.held).face()));
        renderBlock();
        frames(30);
        EXPECT_FALSE(pad(shot.button == std::string("MUTE") ? 6 : 0).padON());
        if (shot.held >= 0) {
            EXPECT_TRUE(pad(shot.held).padON());
        }
        sg::SceneRenderer renderer(scene);
        renderer.render();
        EXPECT_TRUE(renderer.image().writePng(test::pictureFolder() / shot.file));
        if (shot.held >= 0) lift(3, centreOf(pad(shot.held).face()));
    }
}

// A phone's pads play their own keyboard entries; a tablet's lower row
// starts the scale.
class PhonePads : public PanelPagesTest {
protected:
    PhonePads() : PanelPagesTest(DeviceLayout::Phone) {}
};

TEST_F(PhonePads, KeyboardRowsFollowTheDeviceClass) {
    engine().unsafeSetParameter(1034, 0, 0);  // key C
    engine().globals.SOctave = 1;
    tap(button("KEYS"));
    EXPECT_EQ(pages().noteForPad(0), 60) << "pad 0 plays the scale's first entry";
    EXPECT_EQ(pages().pad(0)->keylabel().text(), "C 4");
}

TEST_F(PanelPagesPads, KeyboardRowsFollowTheDeviceClass) {
    engine().unsafeSetParameter(1034, 0, 0);
    engine().globals.SOctave = 1;
    tap(button("KEYS"));
    EXPECT_EQ(pages().noteForPad(8), 60) << "the lower-left pad plays the scale's first entry";
    EXPECT_EQ(pages().pad(8)->keylabel().text(), "C 4");
}

}  // namespace
}  // namespace tonvaro::test
