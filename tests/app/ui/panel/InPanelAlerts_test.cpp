/*
 * Runs a whole AppController with its own in-window presenter and answers the alerts by touches
 * and keys. An alert that is asked for is only queued; it appears once the scene exists and the
 * shared main-thread queue is drained, so each test drains before it looks. The topmost alert
 * takes the input, and closing it leaves the one beneath in charge.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/ui/panel/AlertPresenter.h"
#include "app/ui/panel/AppController.h"
#include "app/ui/panel/InPanelAlertPresenter.h"
#include "engine/store/TAVFile.h"
#include "platform/sg/Scene.h"
#include "platform/sg/SceneRenderer.h"
#include "platform/sg/Touch.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/MainThreadQueue.h"
#include "platform/ui/views/PanelAlertView.h"
#include "tests/app/engine/AppAudioFixture.h"
#include "tests/support/PictureProbe.h"

// The app's alerts in its window: shown over the panel once their
// presentation is drained, answered by a tap on a button, drawn to PNG for
// looking at.
namespace tonvaro {
namespace {

class InPanelAlertsTest : public test::AppAudioTest {
protected:
    InPanelAlertsTest() { resetDetectedDeviceForTesting(); }
    ~InPanelAlertsTest() override { resetDetectedDeviceForTesting(); }

    // Both touches carry the same id, a new one for each tap, and the same point, so they read as
    // one finger that did not move.
    void tap(sg::Point inScene) {
        scene->dispatchTouch(sg::Touch(++touchId, sg::TouchPhase::Began, inScene, inScene, 0));
        scene->dispatchTouch(sg::Touch(touchId, sg::TouchPhase::Ended, inScene, inScene, 0.1));
    }
    // The button's frame is in the view's own coordinates, so its middle has to be converted
    // before it can be sent as a touch.
    sg::Point buttonInScene(PanelAlertView& view, std::size_t index) {
        const sg::Rect frame = view.buttonFrame(index);
        return view.convertToScene({frame.midX(), frame.midY()});
    }
    // Only a failed write fails the test; the pixels are not compared with anything.
    void picture(const char* name) {
        sg::SceneRenderer renderer(scene);
        renderer.render();
        EXPECT_TRUE(renderer.image().writePng(test::pictureFolder() / name));
    }

    AppController app{host, DeviceLayout::Tablet};
    std::shared_ptr<sg::Scene> scene;
    uint64_t touchId = 0;
};

TEST_F(InPanelAlertsTest, ARefusedFileIsToldInTheWindowAndATapOnOKClosesIt) {
    const auto file = TAVFile::pathToDocumentFile("notes.txt", "given");
    TAVFile::checkFolderAtPath(file.parent_path());
    std::ofstream(file) << "x";
    // Opened before the window's scene exists: the alert waits for it.
    EXPECT_FALSE(app.openDocument(file.string()));
    scene = app.startScene();
    ui::MainThreadQueue::shared().drain();
    auto view = app.panelAlerts()->topAlert();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->alert()->title(), "Not supported");
    scene->update(1.0 / 60);
    picture("alert-refused.png");

    tap({10, 10});  // outside the box: taken, and nothing pressed
    ASSERT_EQ(app.panelAlerts()->topAlert(), view);
    // The test's own pointer keeps the view after it closes, so the alert's state can still be
    // read below.
    tap(buttonInScene(*view, 0));
    EXPECT_FALSE(app.panelAlerts()->isShowingAlert());
    EXPECT_TRUE(view->alert()->isDismissed());
}

TEST_F(InPanelAlertsTest, TheNewestAlertTakesTheKeysAndTheOneUnderItFollows) {
    scene = app.startScene();
    std::optional<std::string> named;
    // Stays -1 until a button is pressed, which tells "no answer" from button 0.
    int answered = -1;
    auto first = app.alerts().alert("Delete Song?", "The song and its patterns' places in it are removed.",
                                    {"Delete", "Cancel"}, [&](int button, std::optional<std::string>) { answered = button; });
    auto second = app.alerts().inputText("Rename Pattern", "", "Init", "OK", "Cancel",
                                         [&](int, std::optional<std::string> text) { named = text; });
    ASSERT_TRUE(first && second);
    ui::MainThreadQueue::shared().drain();
    InPanelAlertPresenter& alerts = *app.panelAlerts();
    // The field starts as "Init"; these keys make it "Init Beatx", and the delete takes the "x"
    // away again.
    for (const char* key : {" ", "B", "e", "a", "t", "x"}) alerts.insertText(key);
    alerts.deleteBackward();
    scene->update(1.0 / 60);
    picture("alert-rename.png");
    alerts.pressReturn();
    EXPECT_EQ(named, "Init Beat");
    ASSERT_TRUE(alerts.isShowingAlert());
    // The older alert is on top now, and Escape answers it with Cancel, its button 1.
    alerts.pressEscape();
    EXPECT_EQ(answered, 1);
    EXPECT_FALSE(alerts.isShowingAlert());
    EXPECT_FALSE(alerts.pressReturn()) << "with no alert the keys are the panel's";
}

TEST_F(InPanelAlertsTest, AnAlertQueuedByAnAppThatIsGoneIsDropped) {
    // Declared outside the block so that the alert outlives the app that queued it.
    std::shared_ptr<TAVAlert> alert;
    {
        AppController gone(host, DeviceLayout::Tablet);
        alert = gone.alerts().alert("Gone", "", {"OK"});
        ASSERT_NE(alert, nullptr);
    }
    ui::MainThreadQueue::shared().drain();  // nothing left to present it on
    EXPECT_FALSE(alert->alert()->isDismissed());
    alert->alert()->pressAction(0);  // frees its slot
}

}  // namespace
}  // namespace tonvaro
