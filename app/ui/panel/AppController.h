#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "app/ui/panel/DeviceClass.h"
#include "app/ui/panel/DeviceSettingsHost.h"

namespace tonvaro {

class AlertPresenter;
class AppDialogs;
class ExportDialogs;
class AppAlerts;
class AppEngine;
class DocumentOpener;
class InPanelAlertPresenter;
class MainLayer;
class PanelContent;
class PanelPages;
class PanelPagesLaunchPad;
class QBScreen;
class TAVAudio;
class TAVMidi;
struct ScreenQuestion;
namespace sg {
class Scene;
class Touch;
}

// The app's start-up and life cycle over its audio host: the device class,
// the start scene with the one front panel, and the answers to becoming
// active, leaving for the background, resigning and ending. It also carries
// the stored settings to the audio and MIDI hosts. Main thread only.
class AppController : public DeviceSettingsHost {
public:
    // Alerts show inside the window, over the panel.
    AppController(TAVAudio& host, DeviceLayout layout);
    // Alerts go to `alertPresenter` instead.
    AppController(TAVAudio& host, DeviceLayout layout, AlertPresenter& alertPresenter);
    ~AppController() override;

    // The first scene, holding the front panel (built by the first call).
    std::shared_ptr<sg::Scene> startScene();
    MainLayer* panel() { return panel_.get(); }
    // The panel's content: the full pages, unless a factory set before the
    // start scene made another.
    PanelContent* content() { return content_.get(); }
    // The full pages, or null when another content was made.
    PanelPages* pages();
    using ContentFactory = std::function<std::shared_ptr<PanelContent>(AppEngine&)>;
    void setContentFactory(ContentFactory factory) { contentFactory_ = std::move(factory); }
    const DeviceClass& device() const { return device_; }

    // A file handed to the app from outside (command line, dropped on the
    // window); false when it is not one the app opens. Needs the start scene.
    bool openDocument(const std::string& path);
    AppAlerts& alerts() { return *alerts_; }
    // The in-window alerts, or null when another presenter shows them.
    InPanelAlertPresenter* panelAlerts() { return panelAlerts_.get(); }
    // The export and import dialogs over the panel.
    AppDialogs& dialogs() { return *dialogs_; }

    // Life cycle. In the background the output stops unless the Background
    // Audio setting is on, and the Link session leaves the network while
    // nothing plays or records; both come back when the app is active again.
    void willEnterForeground();
    void didBecomeActive();
    void didEnterBackground();
    void willResignActive();
    void willTerminate();
    // Whether frames run (not while the window is minimised).
    bool animating() const { return animating_; }
    // The display stays awake while the transport plays.
    bool keepsScreenAwake() const;

private:
    void routeTouch(const sg::Touch& touch);
    void wireScreen();
    void wireDialogs();
    void wireHostSettings();
    static void runExportCommand(ExportDialogs& exports, int32_t code);
    static void copySampleToPlugins(QBScreen& screen, int row);
    void ask(ScreenQuestion question);
    void makeDialogs(AlertPresenter& presenter);

    TAVAudio& host_;
    DeviceClass device_;
    std::unique_ptr<InPanelAlertPresenter> panelAlerts_;
    std::unique_ptr<AppAlerts> alerts_;
    ContentFactory contentFactory_;
    std::shared_ptr<PanelContent> content_;
    std::unique_ptr<DocumentOpener> documents_;
    std::shared_ptr<MainLayer> panel_;
    std::shared_ptr<sg::Scene> scene_;
    // The Launchpad as a second front panel, while the MIDI host is there.
    std::unique_ptr<PanelPagesLaunchPad> launchpad_;
    std::unique_ptr<AppDialogs> dialogs_;
    bool animating_ = true;
    // What leaving for the background stopped, to be started again on return.
    bool audioStoppedInBackground_ = false;
    bool linkStoppedInBackground_ = false;
};

}  // namespace tonvaro
