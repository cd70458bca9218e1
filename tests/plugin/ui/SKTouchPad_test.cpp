#include "plugin/ui/SKTouchPad.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ButtonTestPanel.h"
#include "ControlFixture.h"
#include "engine/core/QMessage.h"
#include "engine/render/QBARP.h"
#include "engine/render/QBATM.h"
#include "engine/render/QBMFX.h"
#include "engine/store/UndoMan.h"
#include "platform/sg/Scene.h"
#include "platform/sg/Sprite.h"
#include "plugin/ui/SKPad.h"
#include "plugin/ui/TAVSprite.h"
#include "panel/controls/TouchPadKeyboard.h"

namespace tonvaro {
namespace {

using sg::Point;

constexpr QBParam kMfxHold = 1026, kMfxOn = 1027, kMfxX = 1028, kMfxY = 1029;
constexpr QBParam kKey = 1034, kScale = 1035, kScaleOctaves = 2055;

// A point of the pad's space for X and Y 0..1.
Point at(double x, double y) { return {(x - 0.5) * SKTouchPad::kWidth, (y - 0.5) * SKTouchPad::kHeight}; }

// A touch pad on a recording panel with a real engine behind it.
class TouchPadTest : public test::EngineControlTest {
protected:
    test::WidgetSheet sheet{{"touchpad0.png", "dynamic.png", "touchpad.png", "touchpad-2.png", "square.png"}, 50, 50};
    std::shared_ptr<SKTouchPad> pad = std::make_shared<SKTouchPad>();
    QBARP& arp = *engine->Arpeggiator;

    TouchPadTest() {
        pad->setMainlayer(panel);
        set(kScaleOctaves, 1);
        set(kKey, 0);
        engine->globals.SOctave = 0;
        queuedNotes();
    }

    // A parameter as the panel sets it, carried out as the render thread would.
    void set(QBParam address, float value) {
        engine->safeSetParameter(address, value);
        engine->dequeueMessages();
    }
    void padMode(int tpadmode) { panel->touchPadMode = tpadmode; }

    // Takes the queued note messages: "on NOTE VELOCITY PART", "off NOTE PART",
    // "allNotesOff PART"; other messages are carried out.
    std::vector<std::string> queuedNotes() {
        std::vector<std::string> notes;
        std::lock_guard hold(engine->msg_queue.dequeueLock());
        while (const QMessage* m = engine->msg_queue.tavDequeue()) {
            const auto n = [](int32_t v) { return std::to_string(v); };
            if (m->type == kMsgNoteOn)
                notes.push_back("on " + n(m->i[0]) + " " + n(m->i[1]) + " " + n(m->i[2]));
            else if (m->type == kMsgNoteOff)
                notes.push_back("off " + n(m->i[0]) + " " + n(m->i[2]));
            else if (m->type == kMsgAllNotesOff)
                notes.push_back("allNotesOff " + n(m->i[0]));
            else if (m->type == kMsgSetParameter)
                engine->setParameter(QBParam(m->i[0]), m->f[0], 0);
        }
        return notes;
    }

    // The arpeggiator's held notes, as the main thread edits them.
    std::vector<int32_t> heldNotes() const { return {arp.heldNotes, arp.heldNotes + arp.heldCount}; }
    // Whether the arpeggiator plays once the render thread has taken the requests.
    bool arpeggiating() {
        arp.takeRequests();
        return arp.isRunning();
    }
};

TEST(TouchPadValues, PointsBecomeXAndYClampedToThePadAndXPicksTheArpeggioStepLength) {
    EXPECT_EQ(SKTouchPad::convertToXY({0, 0}), (Point{0.5, 0.5}));
    EXPECT_EQ(SKTouchPad::convertToXY({79, 35.5}), (Point{1, 1}));
    EXPECT_EQ(SKTouchPad::convertToXY({-39.5, 17.75}), (Point{0.25, 0.75}));
    EXPECT_EQ(SKTouchPad::convertToXY({-200, 90}), (Point{0, 1}));
    const struct {
        double x;
        float divider;
    } cases[] = {{0.8, 1}, {0.75, 1}, {0.6, 2}, {0.5, 2}, {0.3, 3}, {0.25, 3}, {0.1, 4}, {0, 4}};
    for (const auto& c : cases) EXPECT_EQ(SKTouchPad::dividerForX(c.x), c.divider) << c.x;
}

TEST_F(TouchPadTest, MasterEffectWithoutHoldPlaysWhileTheFingerIsDownAndAddsNoUndoStep) {
    padMode(SKTouchPad::kMasterEffect);
    const auto f = finger();
    ASSERT_TRUE(pad->touchBegan(f.at(at(0.5, 0.5))));
    const std::vector<std::pair<QBParam, float>> down{{kMfxX, 0.5f}, {kMfxY, 0.5f}, {kMfxOn, 1.0f}};
    EXPECT_EQ(panel->sent, down);
    // The host hears the effect's parameters held from touch to lift.
    using Gestures = std::vector<std::pair<QBParam, bool>>;
    EXPECT_EQ(panel->gestures, (Gestures{{kMfxX, true}, {kMfxY, true}, {kMfxOn, true}}));
    engine->dequeueMessages();
    EXPECT_TRUE(engine->MFX->isOn());
    EXPECT_FLOAT_EQ(engine->MFX->currentX(), 0.5f);

    pad->touchMoved(f.at(at(0.9, 0.2)));
    engine->dequeueMessages();
    EXPECT_FLOAT_EQ(engine->MFX->currentX(), 0.9f);
    EXPECT_FLOAT_EQ(engine->MFX->currentY(), 0.2f);

    pad->touchEnded(f.at(at(0.9, 0.2)));
    EXPECT_EQ(panel->sent.back(), (std::pair<QBParam, float>{kMfxOn, 0.0f}));
    EXPECT_EQ(panel->gestures, (Gestures{{kMfxX, true}, {kMfxY, true}, {kMfxOn, true},
                                         {kMfxX, false}, {kMfxY, false}, {kMfxOn, false}}));
    engine->dequeueMessages();
    EXPECT_FALSE(engine->MFX->isOn());
    EXPECT_FALSE(engine->undoMan->undo());
    EXPECT_FALSE(pad->vert().visible());
}

TEST_F(TouchPadTest, MasterEffectWithHoldAddsOneUndoStepAndKeepsSoundingAfterTheLift) {
    padMode(SKTouchPad::kMasterEffect);
    set(kMfxHold, 1);
    set(kMfxX, 0.2f);
    const auto f = finger();
    ASSERT_TRUE(pad->touchBegan(f.at(at(0.5, 0.5))));
    pad->touchEnded(f.at(at(0.5, 0.5)));
    engine->dequeueMessages();
    EXPECT_EQ(engine->getParameter(kMfxOn), 1);
    EXPECT_TRUE(engine->MFX->isOn());

    ASSERT_TRUE(engine->undoMan->undo());
    engine->dequeueMessages();
    EXPECT_FLOAT_EQ(engine->getParameter(kMfxX), 0.2f);
    EXPECT_EQ(engine->getParameter(kMfxOn), 0);
    EXPECT_FALSE(engine->undoMan->undo());
}

TEST_F(TouchPadTest, MasterEffectGestureIsRecordedWhileTheTransportRecordsWhichGoesOnAfterTheLift) {
    padMode(SKTouchPad::kMasterEffect);
    engine->playMode = 5;
    const auto f = finger();
    ASSERT_TRUE(pad->touchBegan(f.at(at(0.25, 0.5))));
    EXPECT_TRUE(pad->recording());
    EXPECT_EQ(engine->recordingAutomation, 1);
    EXPECT_TRUE(panel->called("blinkRecButton 3 1"));
    EXPECT_EQ(engine->Automator->recorderCount, 3);

    pad->touchMoved(f.at(at(0.75, 1)));
    const one_automation_track* x = nullptr;
    for (const auto& track : engine->Automator->tracks)
        if (track.recording && track.parameterCode == engine->Automator->trackCode(kMfxX)) x = &track;
    ASSERT_NE(x, nullptr);
    EXPECT_FLOAT_EQ(x->heldValue, 0.75f);

    pad->touchEnded(f.at(at(0.75, 1)));
    EXPECT_FALSE(pad->recording());
    EXPECT_EQ(engine->Automator->recorderCount, 0);
    EXPECT_EQ(engine->recordingAutomation, 0);
    EXPECT_TRUE(panel->called("stopRecButtonBlinking"));
    EXPECT_TRUE(panel->called("setRecButtonValue 3"));
    EXPECT_FALSE(panel->called("transportButton 2"));
    EXPECT_EQ(engine->playMode, 5);
}

TEST_F(TouchPadTest, ArpeggioTakesStepLengthFromXAndGateFromYAlsoWhileMoving) {
    padMode(SKTouchPad::kArpeggiator);
    engine->curPart = 3;
    const auto f = finger();
    ASSERT_TRUE(pad->touchBegan(f.at(at(0.1, 0.4))));
    EXPECT_EQ(arp.divider, 4.0f);
    EXPECT_FLOAT_EQ(arp.gateScale, 0.4f);
    EXPECT_EQ(arp.partIndex, 3);
    EXPECT_TRUE(arpeggiating());

    pad->touchMoved(f.at(at(0.8, 0.9)));
    EXPECT_EQ(arp.divider, 1.0f);
    EXPECT_FLOAT_EQ(arp.gateScale, 0.9f);
    pad->touchEnded(f.at(at(0.8, 0.9)));
    EXPECT_FALSE(arpeggiating());
    EXPECT_FALSE(pad->vert().visible());
    // The axes drive no published parameter here: the host hears of nothing.
    EXPECT_TRUE(panel->gestures.empty());
}

TEST_F(TouchPadTest, ArpeggioTakesTheHeldPadsNotesAsThePadModePlaysThem) {
    padMode(SKTouchPad::kArpeggiator);
    set(kKey, 2);
    for (int i = 0; i < 16; ++i) panel->pads[size_t(i)] = std::make_shared<SKPad>();
    panel->pads[2]->setPressed(true);
    panel->pads[5]->setPressed(true);
    panel->pads[5]->playingNote = {64, 67, 71, -1};
    const struct {
        int padMode;
        std::vector<int32_t> held;
    } cases[] = {
        {3, {50, 53}},      // keyboard: every held pad's key note
        {5, {60, 64, 67}},  // chords: the first held pad's chord
        {1, {62}},          // trigger: 60 plus the pattern key
        {0, {62}},          // mute/solo: the notes stay as they were
    };
    panel->pads[2]->playingNote = {60, 64, 67, -1};
    for (const auto& c : cases) {
        panel->mode = c.padMode;
        const auto f = finger();
        ASSERT_TRUE(pad->touchBegan(f.at(at(0.5, 0.5))));
        pad->touchEnded(f.at(at(0.5, 0.5)));
        EXPECT_EQ(heldNotes(), c.held) << "pad mode " << c.padMode;
    }
}

TEST_F(TouchPadTest, ShiftOrASecondFingerLatchesTheArpeggioPastTheLiftUntilRemoved) {
    padMode(SKTouchPad::kArpeggiator);
    panel->shift = true;
    auto f = finger();
    ASSERT_TRUE(pad->touchBegan(f.at(at(0.5, 0.5))));
    pad->touchMoved(f.at(at(0.25, 0.75)));
    pad->touchEnded(f.at(at(0.25, 0.75)));
    EXPECT_TRUE(panel->called("showMessage Arpeggiator Latch"));
    EXPECT_TRUE(pad->arpLatch());
    EXPECT_TRUE(arpeggiating());
    pad->update();
    EXPECT_TRUE(pad->vert().visible());
    EXPECT_EQ(pad->vert().position().x, at(0.25, 0.75).x);
    EXPECT_EQ(pad->horiz().position().y, at(0.25, 0.75).y);

    pad->removeLatch();
    EXPECT_FALSE(pad->arpLatch());
    EXPECT_FALSE(arpeggiating());
    pad->update();
    EXPECT_FALSE(pad->vert().visible());

    panel->shift = false;
    f = finger();
    const auto second = finger();
    ASSERT_TRUE(pad->touchBegan(f.at(at(0.5, 0.5))));
    EXPECT_FALSE(pad->arpLatch());
    ASSERT_TRUE(pad->touchBegan(second.at(at(0.9, 0.9))));
    EXPECT_TRUE(pad->arpLatch());
    pad->touchEnded(second.at(at(0.9, 0.9)));
    pad->touchEnded(f.at(at(0.5, 0.5)));
    EXPECT_TRUE(arpeggiating());

    // A SCALE touch ends the latched arpeggio.
    padMode(SKTouchPad::kScale);
    pad->touchBegan(finger().at(at(0.5, 0.5)));
    EXPECT_FALSE(pad->arpLatch());
    EXPECT_FALSE(arpeggiating());
}

TEST_F(TouchPadTest, ScaleArpeggioRepeatsTheOneNoteXSelects) {
    padMode(SKTouchPad::kArpeggiator | SKTouchPad::kScale);
    set(kScale, 35);
    const auto f = finger();
    ASSERT_TRUE(pad->touchBegan(f.at(at(0.1, 0.3))));
    EXPECT_EQ(heldNotes(), std::vector<int32_t>{48});
    EXPECT_EQ(arp.divider, 1.0f);
    pad->touchMoved(f.at(at(0.9, 0.3)));
    EXPECT_EQ(heldNotes(), std::vector<int32_t>{60});
    pad->touchEnded(f.at(at(0.9, 0.3)));
    EXPECT_FALSE(arpeggiating());
}

TEST_F(TouchPadTest, ScaleKeyboardRunsOverTheOctaveRangeOfTheScaleDegrees) {
    // Scale 0 as a major scale: degrees on pads 0..7 of chord set 0, its
    // octave found on pad 7 of chord set 1. Scale 18 repeats over two octaves.
    const int16_t major[8] = {0, 2, 4, 5, 7, 9, 11, 12};
    for (int k = 0; k < 8; ++k) engine->padChordScales[0][0][k][0] = major[k];
    engine->padChordScales[0][1][7][0] = 12;
    const int16_t wide[4] = {0, 3, 7, 10};
    for (int k = 0; k < 4; ++k) engine->padChordScales[18][0][k][0] = wide[k];
    engine->padChordScales[18][1][4][1] = 24;
    const struct {
        int scale, octaves;
        double x;
        int32_t note;
    } cases[] = {
        {35, 1, 0, 48},   {35, 1, 0.5, 48},     {35, 1, 0.503, 60}, {35, 1, 1, 60},
        {35, 3, 0.34, 60}, {35, 3, 1, 84},     {0, 1, 0, 48},      {0, 1, 0.5, 53},
        {0, 1, 1, 60},    {0, 2, 1, 72},        {18, 1, 0.5, 55},   {18, 1, 1, 60},
        {1, 1, 1, 48},  // a scale without a period in the table stays on its first note
    };
    for (const auto& c : cases) {
        set(kScale, float(c.scale));
        set(kScaleOctaves, float(c.octaves));
        EXPECT_EQ(noteForTouchPosition(*engine, c.x), c.note) << "scale " << c.scale << " x " << c.x;
    }
    set(kScale, 35);
    set(kKey, 11);
    engine->globals.SOctave = 8;
    EXPECT_EQ(noteForTouchPosition(*engine, 1), 127);  // beyond MIDI's range: its top note
}

TEST_F(TouchPadTest, ScaleSlideEndsEachNoteBeforeTheNextAndTheLiftEndsTheLast) {
    padMode(SKTouchPad::kScale);
    set(kScale, 35);
    set(kScaleOctaves, 2);
    set(partParamAddress(4, 30), 90);  // "Part velocity"
    engine->curPart = 4;
    const auto f = finger();
    ASSERT_TRUE(pad->touchBegan(f.at(at(0.1, 0.5))));
    pad->touchMoved(f.at(at(0.2, 0.5)));
    pad->touchMoved(f.at(at(0.6, 0.5)));
    pad->touchMoved(f.at(at(1, 0.5)));
    pad->touchEnded(f.at(at(1, 0.5)));
    const std::vector<std::string> expected{"on 48 90 4", "off 48 4", "on 60 90 4", "off 60 4", "on 72 90 4",
                                            "off 72 4"};
    EXPECT_EQ(queuedNotes(), expected);
    EXPECT_EQ(pad->playingNote(), -1);
}

TEST_F(TouchPadTest, PadVelocityTakesYAndNeverSendsVelocityZero) {
    padMode(SKTouchPad::kScale);
    set(kScale, 35);
    set(partParamAddress(0, 44), 1);  // "Pad Velocity"
    for (double y : {1.0, 0.5, 0.0}) {
        const auto f = finger();
        pad->touchBegan(f.at(at(0, y)));
        pad->touchEnded(f.at(at(0, y)));
    }
    const std::vector<std::string> expected{"on 48 127 0", "off 48 0", "on 48 63 0",
                                            "off 48 0",    "on 48 1 0", "off 48 0"};
    EXPECT_EQ(queuedNotes(), expected);
}

TEST_F(TouchPadTest, ASecondFingerIsRefusedInMasterEffectAndScaleModesAndTouchesOutsideAreNotClaimed) {
    set(kScale, 35);
    set(partParamAddress(0, 30), 96);  // "Part velocity"
    for (int mode : {SKTouchPad::kMasterEffect, SKTouchPad::kScale, 0}) {
        padMode(mode);
        const auto f = finger();
        EXPECT_FALSE(pad->touchBegan(f.at({80, 0})));
        ASSERT_TRUE(pad->touchBegan(f.at(at(0.5, 0.5))));
        EXPECT_FALSE(pad->touchBegan(finger().at(at(0.2, 0.2)))) << "mode " << mode;
        pad->touchEnded(f.at(at(0.5, 0.5)));
        EXPECT_FALSE(pad->touched());
    }
    // One note at most sounded from the pad.
    EXPECT_EQ(queuedNotes(), (std::vector<std::string>{"on 48 96 0", "off 48 0"}));
}

TEST_F(TouchPadTest, WithoutAFingerTheMasterEffectCrosshairShowsWhereTheEffectPlays) {
    padMode(SKTouchPad::kMasterEffect);
    set(kMfxX, 0.25f);
    set(kMfxY, 0.75f);
    set(kMfxOn, 1);
    pad->update();
    EXPECT_EQ(pad->mfxIsOn(), 1);
    EXPECT_TRUE(pad->black().hasActions());
    EXPECT_TRUE(pad->vert().visible());
    EXPECT_EQ(pad->vert().position().x, at(0.25, 0.75).x);
    EXPECT_EQ(pad->horiz().position().y, at(0.25, 0.75).y);

    set(kMfxOn, 0);
    pad->update();
    EXPECT_EQ(pad->mfxIsOn(), 0);
    EXPECT_FALSE(pad->vert().visible());

    pad->setSkin(1);
    EXPECT_EQ(pad->mfxIsOn(), -1);
    EXPECT_FALSE(pad->dynamic().visible());
    pad->update();
    EXPECT_EQ(pad->mfxIsOn(), 0);
}

TEST_F(TouchPadTest, KickSwellsTheSpeakerAtMostToItsLimitAndItSettlesBack) {
    auto scene = std::make_shared<sg::Scene>(sg::Size{400, 300});
    scene->addChild(pad);
    pad->blowSpeaker(1);
    EXPECT_DOUBLE_EQ(pad->dynamic().xScale(), 1.17);
    pad->blowSpeaker(5);
    EXPECT_DOUBLE_EQ(pad->dynamic().xScale(), 1.21);
    for (int i = 0; i < 40; ++i) scene->update(1.0 / 60);
    EXPECT_DOUBLE_EQ(pad->dynamic().xScale(), 1.08);
}

}  // namespace
}  // namespace tonvaro
