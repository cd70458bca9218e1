/*
 * Builds the panel's scene on the first request, joins the pages, screen, dialogs and MIDI host
 * through callbacks, and then passes touches and life-cycle events on to them. The constructors
 * make the alerts and dialogs, while content_, panel_ and scene_ stay null until startScene has
 * run. The pages are reached through pages(), which is null for other content, and the steps that
 * need them are then skipped. Going to the background notes in two flags what it stopped, and
 * becoming active starts just that again.
 */
#include "app/ui/panel/AppController.h"

#include <utility>

#include "app/engine/AppEngine.h"
#include "app/audio/TAVAudio.h"
#include "app/midi/TAVMidi.h"
#include "app/ui/dialogs/AppDialogs.h"
#include "app/ui/panel/AlertPresenter.h"
#include "app/ui/panel/DocumentOpener.h"
#include "app/ui/panel/InPanelAlertPresenter.h"
#include "app/ui/panel/MainLayer.h"
#include "app/ui/panel/PanelPages_launchpad.h"
#include "app/ui/panel/PanelPages.h"
#include "engine/core/PlayMode.h"
#include "platform/sg/SteadyClock.h"
#include "app/ui/panel/PanelSettings.h"
#include "app/ui/panel/TAVRater.h"
#include "app/ui/screen/QBScreen.h"
#include "engine/store/SampleCache.h"
#include "engine/store/TAVFile.h"
#include "platform/sg/Scene.h"
#include "platform/sg/Touch.h"
#include "platform/ui/MainThreadQueue.h"

namespace tonvaro {

// Members are initialised in the order the class declares them: device_ comes before panelAlerts_,
// which takes its view size, and panelAlerts_ before alerts_, which is handed the object behind
// it. Reordering the declarations would break this.
AppController::AppController(TAVAudio& host, DeviceLayout layout)
    : DeviceSettingsHost(host),
      host_(host),
      device_(detectDevice(layout)),
      panelAlerts_(std::make_unique<InPanelAlertPresenter>(device_.viewSize)),
      alerts_(std::make_unique<AppAlerts>(ui::MainThreadQueue::shared(), *panelAlerts_)) {
    TAVRater::appLaunched(TONVARO_VERSION);
    makeDialogs(*panelAlerts_);
}

// panelAlerts_ stays null here, which is why startScene and routeTouch test it before use.
AppController::AppController(TAVAudio& host, DeviceLayout layout, AlertPresenter& alertPresenter)
    : DeviceSettingsHost(host),
      host_(host),
      device_(detectDevice(layout)),
      alerts_(std::make_unique<AppAlerts>(ui::MainThreadQueue::shared(), alertPresenter)) {
    TAVRater::appLaunched(TONVARO_VERSION);
    makeDialogs(alertPresenter);
}

// Runs in the constructors, before there is any content or panel, so the callbacks look up
// content_, panel_ and pages() when they are called. An openPattern that comes before startScene
// finds panel_ null and does nothing.
void AppController::makeDialogs(AlertPresenter& presenter) {
    dialogs_ = std::make_unique<AppDialogs>(host_, presenter, device_.viewSize,
                                            AppDialogs::Panel{.content = [this] { return content_.get(); },
                                                              .significantEvent = &TAVRater::significantEvent,
                                                              .rate = [] { TAVRater::rate(); },
                                                              .openPattern = [this](int32_t code) {
                                                                  if (panel_) panel_->openPattern(code);
                                                              },
                                                              .pressSongButton = [this] {
                                                                  if (PanelPages* pages = this->pages()) pages->songButton();
                                                              }});
}

// The panel may outlive its controller in a scene still held elsewhere; the
// engine and the screen must not reach the controller or the panel once
// they are gone.
AppController::~AppController() {
    // Cleared only if the engine still points at this panel, so a main layer set by someone else
    // stays.
    if (host_.engine().getMainlayer() == panel_.get()) host_.engine().setMainlayer(nullptr);
    if (QBScreen* screen = content_ ? content_->screen() : nullptr) {
        screen->cpuLoadSource = nullptr;
        screen->askHandler = nullptr;
        screen->openPatternHandler = nullptr;
    }
}

// The order of the steps matters. The content exists before the panel, which is given a reference
// to it, and the wiring below needs both. Once scene_ is set, later calls return it at once, so a
// content factory set after the first call has no effect.
std::shared_ptr<sg::Scene> AppController::startScene() {
    if (scene_) return scene_;
    content_ = contentFactory_ ? contentFactory_(host_.engine()) : std::make_shared<PanelPages>(host_.engine());
    scene_ = std::make_shared<sg::Scene>(device_.viewSize);
    scene_->setBackgroundColor(sg::Color::rgb8(24, 24, 26));
    panel_ = std::make_shared<MainLayer>(host_.engine(), *this, *content_, device_);
    scene_->addChild(panel_);
    if (PanelPages* pages = this->pages()) pages->addSettingsPage(host_, *this, std::make_shared<sg::SteadyClock>());
    // The panel's frame waits while an export drives the engine behind its overlay.
    scene_->addUpdateCallback([panel = panel_.get(), dialogs = dialogs_.get()](double dt) {
        if (!dialogs->coversPanel()) panel->update(dt);
    });
    dialogs_->attach(*scene_);
    if (panelAlerts_) panelAlerts_->attach(*scene_);
    scene_->setTouchHandler([this](const sg::Touch& touch) { routeTouch(touch); });
    wireScreen();
    wireDialogs();
    wireHostSettings();
    // The Launchpad needs both the full pages and a MIDI host at this moment; a host set after the
    // scene is built gets none from here. The lambda reads animating_ at each call, not its value
    // now.
    if (PanelPages* pages = this->pages(); pages && midi_) {
        launchpad_ = std::make_unique<PanelPagesLaunchPad>(*pages, *panel_, host_.engine(), [this] { return animating_; });
        launchpad_->attach(midi_->launchpad());
        // The MIDI host came up before the settings: a Launchpad plugged in
        // before the start is looked for once they are read.
        if (host_.engine().globals.SLPEnabled != 0) {
            midi_->connectLaunchPadSource();
            midi_->connectLaunchPadDestination();
        }
    }
    documents_ = std::make_unique<DocumentOpener>(
        *alerts_, *content_,
        [this](const std::string& path, ShareArchive::Kind kind) { return host_.engine().checkArchive(path, kind); });
    return scene_;
}

// An open alert takes the touches put down on it, then an export's overlay
// or a picker; every other touch, also one that was down before they showed,
// goes to the pages, which route it to their controls.
void AppController::routeTouch(const sg::Touch& touch) {
    if (panelAlerts_ && panelAlerts_->handleTouch(touch)) return;
    if (dialogs_ && dialogs_->handleTouch(touch)) return;
    PanelPages* pages = this->pages();
    if (!pages) return;
    switch (touch.phase()) {
        case sg::TouchPhase::Began: pages->touchBegan(touch); break;
        case sg::TouchPhase::Moved: pages->touchMoved(touch); break;
        // A cancelled touch ends like a lifted one, so the pages get an end for it too.
        case sg::TouchPhase::Ended:
        case sg::TouchPhase::Cancelled: pages->touchEnded(touch); break;
    }
}

// What the screen needs from outside the panel: the audio host's load, the
// app's alerts for its questions, and the pattern switch.
void AppController::wireScreen() {
    QBScreen* screen = content_->screen();
    if (!screen) return;
    screen->cpuLoadSource = [this] { return double(host_.getCPULoad()); };
    screen->askHandler = [this](ScreenQuestion question) { ask(std::move(question)); };
    screen->openPatternHandler = [panel = panel_.get()](int32_t code) { panel->openPattern(code); };
}

void AppController::ask(ScreenQuestion question) {
    // The question is this function's own copy, so its answer can be moved out; the other fields
    // are still intact for the calls below.
    auto answer = std::move(question.answer);
    if (question.textField) {
        // Missing button titles are filled in by position: none gives OK and Cancel, and a single
        // "Save" gives Save and Cancel. Titles after the second are ignored. The branch without a
        // text field passes its list on unchanged.
        const std::string ok = question.buttons.size() > 0 ? question.buttons[0] : "OK";
        const std::string cancel = question.buttons.size() > 1 ? question.buttons[1] : "Cancel";
        alerts_->inputText(question.title, question.message, question.textField, ok, cancel, std::move(answer));
    } else {
        alerts_->alert(question.title, question.message, question.buttons, std::move(answer));
    }
}

// Null both before startScene, when content_ is empty, and when a factory made content of another
// type.
PanelPages* AppController::pages() { return dynamic_cast<PanelPages*>(content_.get()); }

bool AppController::openDocument(const std::string& path) {
    // Creates documents_ if the scene has not been built yet; otherwise it changes nothing.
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
    // A return to the foreground is reported to the rater as a launch, just as the constructors
    // do.
    TAVRater::appLaunched(TONVARO_VERSION);
}

void AppController::didBecomeActive() {
    host_.setInForeground(true);
    // Each flag is read and cleared in one step, so a second activation without a stay in the
    // background restarts nothing. Audio or Link that was already off before leaving stays off.
    if (std::exchange(audioStoppedInBackground_, false)) host_.resumeAudio();
    if (std::exchange(linkStoppedInBackground_, false)) host_.linkRef().enable(true);
    animating_ = true;
    // Stricter than the transport test in didEnterBackground: any bit set in playMode, also one
    // outside kTransportBits, holds the rating back.
    if (host_.engine().playMode == 0) TAVRater::rate();
}

void AppController::didEnterBackground() {
    animating_ = false;
    host_.setInForeground(false);
    AppEngine& engine = host_.engine();
    // Link is left on while a transport bit is set. If this runs twice in a row, the second call
    // finds Link off and leaves the flag set, so the return still turns it on.
    if ((engine.playMode & kTransportBits) == 0 && host_.linkRef().isEnabled()) {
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
    // Without a start scene there is no panel to save through, so the options are synchronized
    // directly.
    if (panel_) panel_->saveSettings();
    else TAVFile::synchronizeOptions();
}

bool AppController::keepsScreenAwake() const { return host_.engine().transportRunning(); }

}  // namespace tonvaro
