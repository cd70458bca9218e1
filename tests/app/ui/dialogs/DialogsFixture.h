#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "app/ui/dialogs/AppDialogs.h"
#include "app/ui/dialogs/DialogLayer.h"
#include "app/ui/dialogs/ExportDialogs.h"
#include "app/ui/dialogs/ExportProgressOverlay.h"
#include "platform/ui/TAVAlert.h"
#include "app/ui/panel/AppController.h"
#include "app/ui/panel/InPanelAlertPresenter.h"
#include "platform/sg/Scene.h"
#include "platform/sg/SceneRenderer.h"
#include "platform/sg/Touch.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/views/PanelAlertView.h"
#include "tests/app/engine/AppAudioFixture.h"
#include "tests/support/PictureProbe.h"

namespace tonvaro::test {

// The app with its window's scene and no audio device: the dialogs show in
// the scene, frames are stepped by the test, touches and keys are the
// user's.
class DialogsTest : public AppAudioTest {
protected:
    DialogsTest() { resetDetectedDeviceForTesting(); }
    ~DialogsTest() override {
        app.reset();
        // Alerts a test leaves unanswered would hold their process-wide
        // slots for the tests after it.
        TAVAlert::releaseAllForTesting();
        resetDetectedDeviceForTesting();
    }

    void startApp() {
        app.emplace(host, DeviceLayout::Tablet);
        scene = app->startScene();
        renderBlock();  // the pattern the panel opened at start switches in
    }
    ExportDialogs& dialogs() { return app->dialogs().exports(); }
    DialogLayer& layer() { return app->dialogs().layer(); }
    InPanelAlertPresenter& alerts() { return *app->panelAlerts(); }
    std::shared_ptr<PanelAlertView> topAlert() { return alerts().topAlert(); }

    void frame() { scene->update(1.0 / 60); }
    void touch(sg::TouchPhase phase, sg::Point at) {
        if (phase == sg::TouchPhase::Began) ++touchId;
        scene->dispatchTouch(sg::Touch(touchId, phase, at, at, 0));
    }
    void tap(sg::Point at) {
        touch(sg::TouchPhase::Began, at);
        touch(sg::TouchPhase::Ended, at);
    }
    // Replaces the text of the open alert's field by typing.
    void typeIntoAlert(const std::string& text) {
        auto view = topAlert();
        ASSERT_NE(view, nullptr);
        while (!view->dialog().fieldText().empty()) alerts().deleteBackward();
        alerts().insertText(text);
    }
    // Steps frames until the export has ended and its dialog shows.
    template <typename EachFrame>
    void runExport(EachFrame eachFrame) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (dialogs().isExporting() && std::chrono::steady_clock::now() < deadline) {
            frame();
            eachFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_FALSE(dialogs().isExporting());
        frame();
    }
    // Draws the window as it is now; the picture is written for looking at.
    const sg::SceneRenderer& picture(const char* name) {
        frame();
        shot = std::make_unique<sg::SceneRenderer>(scene);
        shot->render();
        EXPECT_TRUE(shot->image().writePng(test::pictureFolder() / name));
        return *shot;
    }
    // Files left in the exports' work folders.
    static std::vector<std::filesystem::path> leftoverExports() {
        std::vector<std::filesystem::path> found;
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(ExportStaging::exportsFolder(), ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file()) found.push_back(it->path());
        return found;
    }

    std::optional<AppController> app;
    std::shared_ptr<sg::Scene> scene;
    // The last picture's drawing, for probing.
    std::unique_ptr<sg::SceneRenderer> shot;
    uint64_t touchId = 0;
};

}  // namespace tonvaro::test
