#include "app/ui/panel/AppController.h"

#include <utility>

#include "app/AppEngine.h"
#include "app/audio/TAVAudio.h"
#include "app/ui/dialogs/AppDialogs.h"
#include "app/ui/panel/AlertPresenter.h"
#include "app/ui/panel/BasicPanelContent.h"
#include "app/ui/panel/DocumentOpener.h"
#include "app/ui/panel/InPanelAlertPresenter.h"
#include "app/ui/panel/MainLayer.h"
#include "app/ui/panel/PanelSettings.h"
#include "app/ui/panel/TAVRater.h"
#include "engine/store/SampleCache.h"
#include "engine/store/TAVFile.h"
#include "platform/sg/Scene.h"
#include "platform/sg/Touch.h"
#include "platform/ui/MainThreadQueue.h"

namespace tonvaro {

AppController::AppController(TAVAudio& host, DeviceLayout layout)
    : host_(host),
      device_(detectDevice(layout)),
      panelAlerts_(std::make_unique<InPanelAlertPresenter>(device_.viewSize)),
      alerts_(std::make_unique<AppAlerts>(ui::MainThreadQueue::shared(), *panelAlerts_)) {
    TAVRater::appLaunched(TONVARO_VERSION);
    makeDialogs(*panelAlerts_);
}

AppController::AppController(TAVAudio& host, DeviceLayout layout, AlertPresenter& alertPresenter)
    : host_(host),
      device_(detectDevice(layout)),
      alerts_(std::make_unique<AppAlerts>(ui::MainThreadQueue::shared(), alertPresenter)) {
    TAVRater::appLaunched(TONVARO_VERSION);
    makeDialogs(alertPresenter);
}

void AppController::makeDialogs(AlertPresenter& presenter) {
    dialogs_ = std::make_unique<AppDialogs>(host_, presenter, device_.viewSize,
                                            AppDialogs::Panel{.content = [this] { return content_.get(); },
                                                              .significantEvent = &TAVRater::significantEvent,
                                                              .rate = [] { TAVRater::rate(); },
                                                              .openPattern = [this](int32_t code) {
                                                                  if (panel_) panel_->openPattern(code);
                                                              }});
}

// The panel may outlive its controller in a scene still held elsewhere; the
// engine must not reach it once its content is gone.
AppController::~AppController() {
    if (host_.engine().getMainlayer() == panel_.get()) host_.engine().setMainlayer(nullptr);
}

std::shared_ptr<sg::Scene> AppController::startScene() {
    if (scene_) return scene_;
    content_ = std::make_unique<BasicPanelContent>(host_.engine());
    scene_ = std::make_shared<sg::Scene>(device_.viewSize);
    scene_->setBackgroundColor(sg::Color::rgb8(24, 24, 26));
    panel_ = std::make_shared<MainLayer>(host_.engine(), *this, *content_, device_);
    scene_->addChild(panel_);
    // The panel's frame waits while an export drives the engine behind its overlay.
    scene_->addUpdateCallback([panel = panel_.get(), dialogs = dialogs_.get()](double dt) {
        if (!dialogs->coversPanel()) panel->update(dt);
    });
    dialogs_->attach(*scene_);
    // An open alert takes every touch, then an export's overlay or a picker;
    // the panel's controls take touches of their own.
    scene_->setTouchHandler([alerts = panelAlerts_.get(), dialogs = dialogs_.get()](const sg::Touch& touch) {
        if (!alerts || !alerts->handleTouch(touch)) dialogs->handleTouch(touch);
    });
    if (panelAlerts_) panelAlerts_->attach(*scene_);
    documents_ = std::make_unique<DocumentOpener>(*alerts_, *content_);
    return scene_;
}

bool AppController::openDocument(const std::string& path) {
    startScene();
    return documents_->openFile(path);
}

// Another build may have changed the shared pool and user patterns meanwhile.
void AppController::willEnterForeground() {
    AppEngine& engine = host_.engine();
    if (engine.sampleCache) engine.sampleCache->deleteUnusedSamples();
    engine.freeUnusedCache();
    QBDSP::reloadModifiedUserPatterns();
    animating_ = true;
    TAVRater::appLaunched(TONVARO_VERSION);
}

void AppController::didBecomeActive() {
    if (std::exchange(audioStoppedInBackground_, false)) host_.resumeAudio();
    if (std::exchange(linkStoppedInBackground_, false)) host_.linkRef().enable(true);
    animating_ = true;
    if (host_.engine().playMode == 0) TAVRater::rate();
}

void AppController::didEnterBackground() {
    animating_ = false;
    AppEngine& engine = host_.engine();
    if ((engine.playMode & 3) == 0 && host_.linkRef().isEnabled()) {
        host_.linkRef().enable(false);
        linkStoppedInBackground_ = true;
    }
    if (engine.globals.SBackgroundMode == 0 && host_.isAudioRunning()) {
        host_.stopAudio();
        audioStoppedInBackground_ = true;
    }
}

void AppController::willResignActive() {
    if (panel_) panel_->saveSettings();
}

void AppController::willTerminate() {
    PanelSettings::endSession();
    if (panel_) panel_->saveSettings();
    else TAVFile::synchronizeOptions();
}

bool AppController::keepsScreenAwake() const { return host_.engine().transportRunning(); }

double AppController::currentSampleRate() const { return host_.sampleRate(); }
void AppController::changeSampleRate(double rate) { host_.changeSampleRate(rate); }
void AppController::setBufferSize(int setting) { host_.setBufferSize(setting); }

// The MIDI host joins the app separately; until then no device is connected
// and the chosen names are only remembered.
void AppController::connectMidiSource(const std::string&) {}
void AppController::connectMidiDestination(const std::string&) {}

}  // namespace tonvaro
