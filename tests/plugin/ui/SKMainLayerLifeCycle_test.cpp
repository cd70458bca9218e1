/*
 * Builds units on a test host, attaches panels to them and follows the panel through its life:
 * opening, the frame loop, going offline, saving, closing and being rebuilt from saved state. Time
 * is simulated: a render sets the panel's clock to the engine's stamp, and each frame adds a
 * sixtieth of a second before the update. Buttons are pressed directly, and results are read from
 * both the panel and the engine. State passes between two units as the dictionary that the host
 * saves and restores.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/core/QBDSP.h"
#include "platform/files/Resources.h"
#include "plugin/ui/DeviceScale.h"
#include "plugin/ui/PanelViewController.h"
#include "plugin/ui/SKButton.h"
#include "plugin/ui/SKKnob.h"
#include "plugin/ui/SKMainLayer.h"
#include "plugin/ui/SKScreen.h"
#include "plugin/ui/TAVCache.h"
#include "plugin/ui/TAVLabel.h"
#include "plugin/ui/TAVNode.h"
#include "plugin/ui/TAVSprite.h"
#include "tests/plugin/unit/UnitFixture.h"

namespace tonvaro::test {
namespace {

constexpr double kFrame = 1.0 / 60;

// Declines to show alerts and pickers, and reports a load time the test sets, so a panel's age can
// be chosen without waiting.
class FakeViewController : public PanelViewController {
public:
    double loadedAt = 0;
    double timeWhenViewLoaded() const override { return loadedAt; }
    bool isPresentingAlert() const override { return false; }
    bool presentAlert(const std::shared_ptr<TAVAlert>&) override { return false; }
    bool presentDocumentPicker(ScreenPanel::PickerRequest) override { return false; }
};

// Units on the test host with panels built for them the way the view
// controller builds them. The panels' clock is the test's: it follows the
// engine's render stamps and moves on by one frame per panel update.
class PanelOnUnit : public UnitTest {
protected:
    void SetUp() override {
        UnitTest::SetUp();
        // Resource folder and scale are set before a panel is built, as its images depend on both.
        files::setResourceFolderForTesting(TONVARO_BUILD_RESOURCE_DIR);
        setDeviceScaleFactor(2);
    }
    void TearDown() override {
        // Cached textures go first, so that none loaded at scale 2 from this folder reach a later
        // test.
        TAVCache::sharedInstance().purgeTextures();
        setDeviceScaleFactor(1);
        files::resetResourceFolderForTesting();
        UnitTest::TearDown();
    }

    // The unit and the host are borrowed from the base fixture, so a rig can be copied or dropped
    // freely; the panel belongs to the rig.
    struct Rig {
        TonvaroAudioUnit* unit;
        TestHost* host;
        std::shared_ptr<SKMainLayer> panel;
    };

    Rig makeRig(bool multiOutput = true) {
        TonvaroAudioUnit& unit = makeUnit(multiOutput);
        TestHost& host = hostFor(unit);
        EXPECT_EQ(host.load(), 0);
        return {&unit, &host, nullptr};
    }

    void buildPanel(Rig& rig, sg::Size screen = {512, 358}) {
        // One render gives the engine a time stamp and sets now_ to it, so the new panel does not
        // begin its life offline.
        renderOnce(rig);
        rig.panel = std::make_shared<SKMainLayer>();
        // Clock, size, output layout and view controller are in place before
        // initializeWithAudioUnit, which builds the panel from them.
        rig.panel->setClock([this] { return now_; });
        rig.panel->setScreenSize(screen);
        rig.panel->setMultiout(rig.unit->isMultiOutput());
        rig.panel->setViewController(&viewController_);
        // The deleter does nothing because the fixture owns the unit; a normal one would delete it
        // together with the panel.
        rig.panel->initializeWithAudioUnit(std::shared_ptr<TonvaroAudioUnit>(rig.unit, [](TonvaroAudioUnit*) {}),
                                           rig.unit->qbdsp());
        // The unit learns of the panel last, once it is initialised, and from then on leaves
        // posted requests to it.
        rig.unit->setMainlayer(rig.panel.get());
    }

    // The view goes away: the unit lets go of the panel, then the panel ends.
    void closePanel(Rig& rig) {
        rig.unit->setMainlayer(nullptr);
        rig.panel.reset();
    }

    void renderOnce(Rig& rig) {
        rig.host->render(0, 512);
        rig.host->advance(512);
        // The panel judges whether the unit is offline from the gap between its clock and this
        // stamp, which is zero right after a render.
        now_ = rig.unit->qbdsp()->timeOfLastRender;
    }

    void frames(Rig& rig, int count) {
        for (int i = 0; i < count; ++i) {
            // The clock moves before the update, so n calls end exactly n frames after the last
            // render.
            now_ += kFrame;
            rig.panel->update();
        }
    }

    // The panel's first button with this caption (or learn code).
    static SKButton& button(SKMainLayer& panel, const std::string& text, int32_t learnCode = 0) {
        auto& buttons = panel.buttons();
        // Captions can repeat or be empty, so a learn code other than 0 overrides the text.
        auto it = std::find_if(buttons.begin(), buttons.end(), [&](const auto& b) {
            return learnCode ? b->midiLearnCode == learnCode : b->text() == text;
        });
        EXPECT_NE(it, buttons.end()) << text << " " << learnCode;
        return **it;
    }
    static void press(SKButton& b) {
        b.performTouch();
        b.releaseTouch();
    }

    double now_ = 0;
    FakeViewController viewController_;
};

TEST_F(PanelOnUnit, AFreshUnitShowsPartOneInTriggerModeOnTheEditPage) {
    Rig rig = makeRig();
    buildPanel(rig);
    SKMainLayer& panel = *rig.panel;
    EXPECT_EQ(rig.unit->qbdsp()->curPart, 0);
    EXPECT_EQ(panel.padMode(), 1);
    EXPECT_EQ(panel.tpadmode(), 1);
    EXPECT_EQ(panel.screenPage(), 0);
    EXPECT_FALSE(panel.stepEditor());
    EXPECT_FALSE(panel.sampleEditor());
    EXPECT_EQ(panel.selectionMode(), 0);
    EXPECT_FALSE(panel.pageLayer(0)->isHidden());
    EXPECT_TRUE(panel.pageLayer(1)->isHidden());
}

// The host stops calling (bypass, transport off): after half a second of
// frames the screen says so and the panel shows the edit page; the next
// render brings the tempo and the selection mode back.
TEST_F(PanelOnUnit, UnitGoesOfflineAfterThirtyOneFramesWithoutARenderAndOneRenderRecovers) {
    Rig rig = makeRig();
    buildPanel(rig);
    SKMainLayer& panel = *rig.panel;
    SKScreen& screen = *panel.skScreen();
    // Neither selection mode 3 nor page 1 is the starting state, so both changes below can be
    // seen.
    panel.enterSelectionMode(3);
    panel.openPage(1, false);
    const sg::Color barColour = screen.bar2().color();

    // 29 frames are 0.483 s, just under the half second; two more make 0.517 s and cross it.
    frames(rig, 29);
    EXPECT_FALSE(panel.isOffline());
    EXPECT_EQ(panel.screenPage(), 1);
    frames(rig, 2);
    EXPECT_TRUE(panel.isOffline());
    EXPECT_EQ(screen.toptitle().text(), "Unit Offline or Bypassed");
    EXPECT_EQ(screen.bar1().color(), (sg::Color{0.6666667, 0, 0, 1}));
    EXPECT_EQ(panel.screenPage(), 0);

    // The render pulls the clock back to the new stamp, so a single frame is enough to recover.
    renderOnce(rig);
    frames(rig, 1);
    EXPECT_FALSE(panel.isOffline());
    EXPECT_NE(screen.toptitle().text(), "Unit Offline or Bypassed");
    EXPECT_EQ(screen.bar1().color(), barColour);
    EXPECT_EQ(panel.selectionMode(), 3);
}

TEST_F(PanelOnUnit, SavedStateRebuildsTheSamePanel) {
    struct Case {
        int part, padMode, page, selectionMode;
        bool stepEditor;
    };
    // Each row differs from a fresh panel in several values, since a setting that was not saved
    // would otherwise go unnoticed. The first opens the step editor, the second page 1, and the
    // third has the highest part with pad mode 0.
    const Case cases[] = {
        {5, 3, 0, 0, true},
        {11, 6, 1, 7, false},
        {15, 0, 0, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        Rig first = makeRig();
        buildPanel(first);
        SKMainLayer& panel = *first.panel;
        panel.selectPart(c.part);
        panel.setPadMode(c.padMode);
        panel.openPage(c.page, false);
        if (c.selectionMode) panel.enterSelectionMode(c.selectionMode);
        if (c.stepEditor) panel.skScreen()->showEditor();
        // Saved while the panel is still attached, so the panel's current state has to be part of
        // what the host gets.
        const plist::Dictionary state = first.host->saveState();
        closePanel(first);

        Rig second = makeRig();
        // Restoring comes before buildPanel, because the panel takes its starting state from the
        // unit's settings when it is initialised.
        second.host->restoreState(state);
        buildPanel(second);
        EXPECT_EQ(second.unit->qbdsp()->curPart, c.part);
        EXPECT_EQ(second.panel->padMode(), c.padMode);
        EXPECT_EQ(second.panel->screenPage(), c.page);
        EXPECT_EQ(second.panel->selectionMode(), c.selectionMode);
        EXPECT_EQ(second.panel->stepEditor(), c.stepEditor);
        closePanel(second);
    }
}

// A host that opens the view and closes it at once (probing it) must not
// overwrite what the unit holds.
TEST_F(PanelOnUnit, APanelClosedWithinThreeSecondsSavesNothing) {
    // One lifetime lies below kMinimumLifeBeforeSaving and one above it, so the same steps must
    // save in the second case but not in the first.
    for (const double lifetime : {1.0, 5.0}) {
        Rig rig = makeRig();
        buildPanel(rig);
        viewController_.loadedAt = now_;
        // Pad mode 7 differs from the starting mode 1, so finding it in the settings proves that
        // this panel saved.
        rig.panel->setPadMode(7);
        now_ += lifetime;
        closePanel(rig);
        const auto& saved = rig.unit->unitSettings();
        const bool savedMode = saved.contains("CurrentMode") && saved.at("CurrentMode").integer() == 7;
        EXPECT_EQ(savedMode, lifetime > SKMainLayer::kMinimumLifeBeforeSaving) << lifetime;
    }
}

TEST_F(PanelOnUnit, HostRestoredPartAndBussesOutOfRangeGiveAUsablePanel) {
    Rig first = makeRig();
    buildPanel(first);
    plist::Dictionary state = first.host->saveState();
    closePanel(first);
    // The dictionary is handed out as const, but it belongs to the local state, so editing it here
    // affects nothing else.
    auto& settings = *const_cast<plist::Dictionary*>(state.at("unitSettings").dictionary());
    settings["CurrentPart"] = 4000;
    settings["CurrentMode"] = -2;
    settings["selMode"] = 99;
    settings["busses"] = plist::Value(plist::Data(16, 200));

    Rig second = makeRig();
    second.host->restoreState(state);
    buildPanel(second);
    // Each bad value falls back on its own default: part 0 for 4000, pad mode 1 for -2, selection
    // mode 0 for 99 and bus 0 for the 200s.
    EXPECT_EQ(second.unit->qbdsp()->curPart, 0);
    EXPECT_EQ(second.panel->padMode(), 1);
    EXPECT_EQ(second.panel->selectionMode(), 0);
    EXPECT_EQ(second.panel->currentPartBus(), 0);
    // Two updates make sure the repaired panel also runs, not just starts.
    frames(second, 2);
}

TEST_F(PanelOnUnit, TheFrameLoopCarriesOutPostedRequestsAndDrainsTheRefreshRing) {
    Rig rig = makeRig();
    buildPanel(rig);
    QBDSP& engine = *rig.unit->qbdsp();
    // The request is only queued here; the part changes when the next frame carries it out.
    ASSERT_TRUE(engine.postToPanel({PanelRequestKind::SelectPart2, 7}));
    frames(rig, 1);
    EXPECT_EQ(engine.curPart, 7);

    // Part 7 begins at 7 * 64 = 448, so its cutoff is address 460.
    const QBParam cutoff = 7 * 64 + 12;
    engine.unsafeSetParameter(cutoff, 0.25f, 0);
    // The value alone does not move the knob. Its address has to go into the ring, which the frame
    // empties to refresh the knobs concerned.
    engine.refreshUIParameter.write(int32_t(cutoff));
    frames(rig, 1);
    const auto& knobs = rig.panel->knobs();
    // Knobs hold the offset within a part, so the search is for 12 and not 460. Part 7 must be
    // current for this knob to show its value.
    auto knob = std::find_if(knobs.begin(), knobs.end(), [](const auto& k) { return k->parameter == 12; });
    ASSERT_NE(knob, knobs.end());
    EXPECT_FLOAT_EQ((*knob)->plainValue(), 0.25f);
}

// Without the panel attached the posted requests wait for the host's worker.
TEST_F(PanelOnUnit, ADetachedPanelLeavesPostedRequestsToTheHost) {
    Rig rig = makeRig();
    buildPanel(rig);
    // The panel lives on and still gets frames, but no longer counts as the one that serves the
    // unit.
    rig.unit->setMainlayer(nullptr);
    ASSERT_TRUE(rig.unit->qbdsp()->postToPanel({PanelRequestKind::SelectPart2, 9}));
    frames(rig, 1);
    EXPECT_EQ(rig.unit->qbdsp()->curPart, 0);
    // The request is still waiting, neither carried out nor lost.
    EXPECT_TRUE(rig.unit->hasDeferredWork());
}

TEST_F(PanelOnUnit, PanelButtonsSwitchPartsPagesSelectionModesAndEditors) {
    Rig rig = makeRig();
    buildPanel(rig);
    SKMainLayer& panel = *rig.panel;
    QBDSP& engine = *rig.unit->qbdsp();

    // Stepping back from part 0 wraps round to 15, and stepping forward from 15 returns to 0.
    press(button(panel, "", 0x8008));
    EXPECT_EQ(engine.curPart, 15);
    press(button(panel, "", 0x8009));
    EXPECT_EQ(engine.curPart, 0);

    press(button(panel, "WAVE"));
    EXPECT_EQ(panel.selectionMode(), 1);
    EXPECT_EQ(button(panel, "WAVE").value(), 1);
    press(button(panel, "WAVE"));
    EXPECT_EQ(panel.selectionMode(), 0);
    EXPECT_EQ(button(panel, "WAVE").value(), 0);
    // With this preset set, WAVE opens selection mode 2, where it opened 1 before.
    engine.partRecord(0).presetID = 5;
    press(button(panel, "WAVE"));
    EXPECT_EQ(panel.selectionMode(), 2);
    // TYPE takes over directly from WAVE: the mode goes from 2 to 3 and the WAVE light goes out.
    press(button(panel, "TYPE"));
    EXPECT_EQ(panel.selectionMode(), 3);
    EXPECT_EQ(button(panel, "WAVE").value(), 0);
    press(button(panel, "TYPE"));
    EXPECT_EQ(panel.selectionMode(), 0);

    press(button(panel, "EDIT"));
    EXPECT_TRUE(panel.stepEditor());
    EXPECT_EQ(panel.padMode(), 2);
    press(button(panel, "EDIT"));
    EXPECT_FALSE(panel.stepEditor());

    press(button(panel, "MIXER"));
    EXPECT_EQ(panel.screenPage(), 1);
    press(button(panel, "MIXER"));
    EXPECT_EQ(panel.screenPage(), 0);
    // While automation is being recorded the mixer page is refused and the edit page stays.
    engine.recordingAutomation = 1;
    panel.openPage(1, false);
    EXPECT_EQ(panel.screenPage(), 0);
    engine.recordingAutomation = 0;
}

TEST_F(PanelOnUnit, TouchPadModeButtonsSetTheModeBits) {
    Rig rig = makeRig();
    buildPanel(rig);
    SKMainLayer& panel = *rig.panel;
    ASSERT_EQ(panel.tpadmode(), 1);
    // Bit 0 is ARPEG, bit 1 SCALE and bit 2 MFX. From 1, SCALE joins ARPEG to make 3, and a second
    // press leaves SCALE alone at 2. MFX then replaces it with 4, and ARPEG replaces that with 1.
    const std::pair<const char*, int> steps[] = {{"SCALE", 3}, {"SCALE", 2}, {"MFX", 4}, {"ARPEG", 1}};
    for (const auto& [text, bits] : steps) {
        press(button(panel, text));
        EXPECT_EQ(panel.tpadmode(), bits) << text;
        EXPECT_EQ(button(panel, "ARPEG").value(), bits & 1);
        EXPECT_EQ(button(panel, "MFX").value(), (bits >> 2) & 1);
    }
}

// Follow Cursor: the edit page moves to the page the current part plays,
// once per page change, so that the musician can still look elsewhere.
TEST_F(PanelOnUnit, FollowCursorMovesToThePlayingPageOncePerChange) {
    Rig rig = makeRig();
    buildPanel(rig);
    QBDSP& engine = *rig.unit->qbdsp();
    engine.globals.SFollowCursor = 1;
    one_part_param& part = engine.partRecord(engine.curPart);
    // Two page changes in a row, so the page checked is the one reached by a change seen between
    // frames.
    part.cursor_page = 5;
    frames(rig, 1);
    part.cursor_page = 6;
    frames(rig, 1);
    EXPECT_EQ(engine.curPage, 6);
    // This stands for the musician turning to another page. The cursor stays on 6, so the next
    // three frames must not pull the page back.
    engine.curPage = 1;
    frames(rig, 3);
    EXPECT_EQ(engine.curPage, 1);
    engine.globals.SFollowCursor = 0;
    // With the option off, even a real change of the playing page is not followed.
    part.cursor_page = 2;
    frames(rig, 1);
    EXPECT_EQ(engine.curPage, 1);
}

TEST_F(PanelOnUnit, WideHostViewsScrollAndSaveTheScrollPosition) {
    Rig narrow = makeRig();
    buildPanel(narrow);
    plist::Dictionary settings;
    narrow.panel->saveSettings(settings);
    // The default 512 by 358 view does not scroll, so it stores no position. As the same
    // dictionary is used again below, the key found there must come from the wide panel.
    EXPECT_FALSE(settings.contains("scroller_y"));
    closePanel(narrow);

    Rig wide = makeRig();
    // At 524 by 262 the view is twice as wide as high, and an untouched scroller saves 1.0.
    buildPanel(wide, {524, 262});
    wide.panel->saveSettings(settings);
    ASSERT_TRUE(settings.contains("scroller_y"));
    EXPECT_EQ(settings.at("scroller_y").real(), 1.0);
    closePanel(wide);
}

}  // namespace
}  // namespace tonvaro::test
