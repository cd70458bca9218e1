/*
 * Opens the settings page on the running panel, works its items by touch and follows each change
 * into the engine, the panel's look, the audio device or the stored settings. Helpers in the
 * fixture open the page, find an item's place and walk through the list to the custom skin, and
 * the tests build on them. Frames are run between the steps because the page, its lists and the
 * panel are updated as the scene advances. The last test replaces the app itself and so renews the
 * fixture's app and scene.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/engine/AppEngine.h"
#include "app/ui/panel/MainLayer.h"
#include "app/ui/screen/QBScreen.h"
#include "app/ui/settings/SettingsPage.h"
#include "app/ui/widgets/AppDrawing.h"
#include "app/ui/widgets/RKKnob.h"
#include "app/ui/widgets/RKPad.h"
#include "app/ui/widgets/TAVTable.h"
#include "panel/CustomSkinSettings.h"
#include "panel/SkinPresetApply.h"
#include "platform/sg/SceneRenderer.h"
#include "tests/app/ui/panel/PanelPagesFixture.h"
#include "tests/support/PictureProbe.h"

// The settings page on the running panel: opened by the settings button,
// offered every touch first, editing the skin the panel then shows.
namespace tonvaro {
namespace {

constexpr int kColorsTab = 3, kAudioTab = 1;
constexpr int32_t kColorScheme = 2089, kBodyBrightness = 2077, kBufferSize = 2053;

class PanelSettingsPageTest : public test::PanelPagesTest {
protected:
    SettingsPage& page() { return *pages().settingsPage(); }
    void openSettings() {
        tap(*pages().settingsButton());
        frames(40);
    }
    // Finds an item's centre, shifted sideways by dx to reach one half of a stepper. If the item
    // is not on the page, the test is marked as failed and the point 0,0 is returned, so the empty
    // optional is never read. A fatal ASSERT cannot be used in a function that returns a value.
    sg::Point item(int32_t number, double dx = 0) {
        const auto centre = page().itemCentreInScene(number);
        EXPECT_TRUE(centre) << number;
        return centre ? sg::Point{centre->x + dx, centre->y} : sg::Point{};
    }
    void chooseCustomSkin() {
        openSettings();
        page().selectMenu(kColorsTab);
        frames(30);
        EXPECT_EQ(page().items().size(), 1u) << "a built-in preset shows only the scheme";
        tap(item(kColorScheme));
        frames(1);
        TAVTable* list = page().valueTable();
        ASSERT_NE(list, nullptr);
        // The custom entry is the last row, so its index is the count minus one. Its text is
        // checked before it is chosen, in case a row is ever added behind it.
        const int custom = list->cellCount() - 1;
        ASSERT_EQ(list->cellAtIndex(custom)->string(), "Custom...");
        list->selectHandler(custom);  // the last row lies below the list's fold
        frames(2);
        tap(page().convertToScene({0, page().height() / 2 - 13}));  // beside the list: closes it
        frames(2);
        ASSERT_EQ(page().valueTable(), nullptr);
    }
    // Asks the controls themselves whether one of them holds a finger, since the count of touches
    // would include those the page has taken.
    bool panelHoldsATouch() const {
        for (const auto& b : app->pages()->buttons())
            if (b->touched()) return true;
        for (const auto& k : app->pages()->knobs())
            if (k->drag) return true;
        for (int i = 0; i < 16; ++i)
            if (app->pages()->pad(i)->pressed()) return true;
        return false;
    }
    sg::Color bodyColor() {
        // The body has two forms. A plain one is a coloured block, held as the sprite's first
        // child; otherwise the sprite's own colour counts. A missing body gives a default colour,
        // while a first child of another type throws, because that cast is to a reference.
        auto* body = dynamic_cast<sg::Sprite*>(panel().childNamed("toppanel"));
        if (!body) return {};
        if (!body->children().empty()) return dynamic_cast<sg::ColorRect&>(*body->children().front()).color();
        return body->color();
    }
    void writePicture(const std::string& name) {
        sg::SceneRenderer renderer(scene);
        renderer.render();
        EXPECT_TRUE(renderer.image().writePng(test::pictureFolder() / name));
    }
};

TEST_F(PanelSettingsPageTest, TheSettingsButtonOpensThePageWhichKeepsItsTouchesFromThePanel) {
    ASSERT_NE(pages().settingsPage(), nullptr);
    EXPECT_FALSE(page().shown());
    openSettings();
    ASSERT_TRUE(page().shown());
    EXPECT_FALSE(panel().childNamed("blacking")->isHidden()) << "the panel darkens behind the page";

    // Every point of the page, over whatever control lies under it.
    const sg::Point centre = page().convertToScene({0, 0});
    // Five rows of three points are tried, 15 in all. The question is asked between press and
    // lift, as a control would let go again on the lift.
    for (double dy : {-300.0, -150.0, 0.0, 150.0, 300.0}) {
        for (double dx : {-100.0, 0.0, 100.0}) {
            const sg::Point at{centre.x + dx, centre.y + dy};
            press(1, at);
            EXPECT_FALSE(panelHoldsATouch()) << at.x << "," << at.y;
            lift(1, at);
            frames(1);
        }
    }
    EXPECT_TRUE(page().shown());

    // A touch beside the page closes it and does nothing else: MIXER under
    // it does not switch the page.
    tap(button("MIXER"));
    frames(30);
    EXPECT_FALSE(page().shown());
    EXPECT_EQ(pages().screenPage(), 0);
    EXPECT_TRUE(panel().childNamed("blacking")->isHidden());
    tap(button("MIXER"));
    EXPECT_EQ(pages().screenPage(), 1) << "the next touch reaches the panel again";
}

TEST_F(PanelSettingsPageTest, CustomColorsShowEverySkinItemAndAStepperRecoloursTheBody) {
    chooseCustomSkin();
    EXPECT_EQ(engine().globals.SSkinPreset, 29);
    // The scheme that a built-in preset shows alone, plus the thirteen values of the custom skin.
    EXPECT_EQ(page().items().size(), 14u);

    AppEngine& e = engine();
    const int32_t brightness = e.globals.SSkinB;
    // The step upwards needs room below 100, or the value could not rise by one.
    ASSERT_LT(brightness, 100);
    press(2, item(kBodyBrightness, +20));  // the right half raises
    // The finger stays down for a single frame, and the value must have risen by exactly one step.
    frames(1);
    lift(2, item(kBodyBrightness, +20));
    frames(1);
    EXPECT_EQ(e.globals.SSkinB, brightness + 1);
    // Hue is passed as it is, while saturation and brightness are stored as percentages and
    // divided by 100: a brightness of 60 raised to 61 becomes 0.61.
    const sg::Color expected = tonvaro::app::hsvColor(float(e.globals.SSkinH), e.globals.SSkinS / 100.0f, (brightness + 1) / 100.0f);
    const sg::Color body = bodyColor();
    EXPECT_NEAR(body.r, expected.r, 1e-4);
    EXPECT_NEAR(body.g, expected.g, 1e-4);
    EXPECT_NEAR(body.b, expected.b, 1e-4);
    writePicture("panel-tablet-settings.png");
}

TEST_F(PanelSettingsPageTest, ABufferSizeChosenInTheAudioTabRestartsTheDeviceAtThatPeriod) {
    audio::OutputRequest request;
    // The device first runs at 256 frames, so the 512 found in the status later must come from the
    // setting.
    request.periodFrames = 256;
    ASSERT_TRUE(host.startAudio(audio::Backend::None, request));
    ASSERT_NE(host.status().find("256 frames per period"), std::string::npos) << host.status();
    openSettings();
    page().selectMenu(kAudioTab);
    frames(30);
    tap(item(kBufferSize));
    frames(1);
    TAVTable* list = page().valueTable();
    ASSERT_NE(list, nullptr);
    int row512 = -1;
    for (int row = 0; row < list->cellCount(); ++row)
        if (list->cellAtIndex(row)->string() == "512") row512 = row;
    ASSERT_GE(row512, 0);
    list->selectHandler(row512);
    // The setting stores a code and not the number of frames: 512 is kept as 3.
    EXPECT_EQ(engine().globals.SBufferSize, 3);
    EXPECT_TRUE(host.isAudioRunning());
    EXPECT_NE(host.status().find("512 frames per period"), std::string::npos) << host.status();
    host.stopAudio();
}

// The custom skin's thirteen values, as the engine's fields.
std::array<int32_t, 13> customSkinOf(const global_settings& g) {
    // The order is shared with the two arrays in the test below, which are matched to it by
    // position.
    return {g.SSkinH,   g.SSkinS,        g.SSkinB,         g.SSkinTexture, g.SSkinPads, g.SSkinButtons, g.SSkinFont,
            g.SSkinScreenHue, g.SSkinScreenSat, g.SSkinPad, g.SSkinKnobs, g.SSkinGlow, g.SSkinBarStyle};
}

TEST_F(PanelSettingsPageTest, TheCustomSkinComesBackExactlyAfterARestart) {
    chooseCustomSkin();
    // Every value unlike any preset's and the custom record's defaults.
    const std::array<int32_t, 13> edited{123, 45, 67, 2, 1, 1, 3, 77, 88, 1, 1, 0, 2};
    // The second and third numbers are out of sequence on purpose: 2078 is saturation and 2077
    // brightness, in the order of customSkinOf.
    const int32_t numbers[13] = {2076, 2078, 2077, 2079, 2080, 2081, 2082, 2083, 2084, 2085, 2086, 2087, 2088};
    for (size_t i = 0; i < edited.size(); ++i) pages().screen()->changeParameter(numbers[i], float(edited[i]));
    renderBlock();  // the settings the engine takes through its queue
    ASSERT_EQ(customSkinOf(engine().globals), edited);
    panel().saveSettings();

    // The old app is gone before the new one is built on the same host, so the two never run side
    // by side. The settings had to be saved before this point.
    app.reset();
    // Another skin in the engine meanwhile: only the stored one may come back.
    copySkinPreset(engine(), 3);
    // Clears the engine's custom skin fields through their member pointers. With another preset
    // copied in as well, the edited values can come back only from what was stored.
    for (const CustomSkinSetting& setting : kCustomSkinSettings) engine().*setting.field = 0;
    app = std::make_unique<AppController>(host, DeviceLayout::Tablet, alerts);
    // The fixture's scene must be replaced too, as the old one belongs to the app that was
    // destroyed.
    scene = app->startScene();
    renderBlock();
    frames(1);
    EXPECT_EQ(engine().globals.SSkinPreset, 29);
    EXPECT_EQ(customSkinOf(engine().globals), edited);
}

}  // namespace
}  // namespace tonvaro
