/*
 * Starts the whole app once per device layout, draws its first scene off-screen and writes it to a
 * PNG. Before the picture is written, the corners of the node named "screen" are converted to
 * scene points and compared with the scene's size. The layouts share one audio host from the
 * fixture, but each round builds its own app, scene and renderer.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/ui/panel/AlertPresenter.h"
#include "app/ui/panel/AppController.h"
#include "app/ui/panel/MainLayer.h"
#include "platform/sg/Scene.h"
#include "platform/sg/SceneRenderer.h"
#include "tests/app/engine/AppAudioFixture.h"
#include "tests/support/PictureProbe.h"

// The panel as each layout shows it at start, drawn off-screen to PNG for
// looking at; on the tablets the screen's glass lies inside the view (the
// phones' pages move the screen into view, which the pages themselves do).
namespace tonvaro {
namespace {

// Drops every alert it is given, so a start that raises one neither waits for an answer nor shows
// anything.
struct SilentAlerts : AlertPresenter {
    void present(std::shared_ptr<ui::AlertController>) override {}
};

class PanelPictureTest : public test::AppAudioTest {};

TEST_F(PanelPictureTest, EveryLayoutShowsItsPanel) {
    const std::pair<DeviceLayout, const char*> layouts[] = {{DeviceLayout::Tablet, "tablet"},
                                                            {DeviceLayout::WideTablet, "wide-tablet"},
                                                            {DeviceLayout::Phone, "phone"},
                                                            {DeviceLayout::NotchedPhone, "notched-phone"}};
    for (const auto& [layout, name] : layouts) {
        const bool tablet = layout == DeviceLayout::Tablet || layout == DeviceLayout::WideTablet;
        // The detected device outlives a single app, so it is cleared before each layout starts
        // and once more after the loop for the tests that follow.
        resetDetectedDeviceForTesting();
        // Declared before the app that is given it, and so destroyed after it.
        SilentAlerts alerts;
        AppController app(host, layout, alerts);
        auto scene = app.startScene();
        renderBlock();
        scene->update(1.0 / 60);
        sg::SceneRenderer renderer(scene);
        renderer.render();
        const sg::Node* glass = app.panel()->descendantNamed("screen");
        ASSERT_TRUE(glass) << name;
        const sg::Rect box = glass->contentRect();
        const sg::Point lowerLeft = glass->convertToScene(box.origin);
        const sg::Point upperRight = glass->convertToScene({box.origin.x + box.size.width, box.origin.y + box.size.height});
        EXPECT_GE(lowerLeft.x, 0) << name;
        EXPECT_LE(upperRight.x, scene->size().width) << name;
        // The width is checked for all layouts, the height for tablets only.
        if (tablet) {
            EXPECT_GE(lowerLeft.y, 0) << name;
            EXPECT_LE(upperRight.y, scene->size().height) << name;
        }
        EXPECT_TRUE(renderer.image().writePng(test::pictureFolder() /
                                              (std::string("panel-") + name + ".png")));
    }
    resetDetectedDeviceForTesting();
}

}  // namespace
}  // namespace tonvaro
