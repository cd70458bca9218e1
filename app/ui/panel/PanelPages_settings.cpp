// The settings page over the panel: made once, shown by the settings button,
// offered every touch first while it shows, and the panel darkened behind it.
#include <algorithm>

#include "app/audio/TAVAudio.h"
#include "app/ui/panel/AppController.h"
#include "app/ui/panel/AppSettingsPageHost.h"
#include "app/ui/panel/MainLayer.h"
#include "app/ui/panel/PanelPages.h"
#include "app/ui/screen/QBScreen.h"
#include "app/ui/settings/SettingsPage.h"
#include "app/ui/widgets/RKKnob.h"
#include "platform/sg/Touch.h"

namespace tonvaro {

namespace {

SettingsPageLayout pageLayout(const DeviceClass& device) {
    SettingsPageLayout layout;
    layout.tablet = device.isIPad;
    layout.notchedPhone = device.isNotchedIPhone;
    layout.wideTablet = device.isWideIPad;
    layout.view = {std::max(device.viewSize.width, device.viewSize.height),
                   std::min(device.viewSize.width, device.viewSize.height)};
    layout.uiScale = device.uiScale;
    return layout;
}

}  // namespace

SettingsActionServices* PanelPages::settingsActions() {
    return settingsHost_ ? &settingsHost_->actionServices() : nullptr;
}

void PanelPages::addSettingsPage(TAVAudio& audio, AppController& app, std::shared_ptr<const sg::Clock> clock) {
    if (!panel_ || !screen_ || settingsPage_ || !panel_->parent()) return;
    const DeviceClass& device = panel_->device();
    settingsHost_ = std::make_unique<AppSettingsPageHost>(audio, app, *panel_, *screen_);
    settingsHost_->setDarkeningHandler([this](bool darkened) { setBlacking(darkened); });
    settingsHost_->setReleaseTouchesHandler([this] { releaseTouches(); });
    SettingsActionServices& services = settingsHost_->actionServices();
    services.hidePage = [this] { settingsPage_->hide(); };
    services.armMidiLearn = [this] { setMidiLearnControl(pitchKnob_); };

    const SettingsPageLayout layout = pageLayout(device);
    settingsPage_ = std::make_shared<SettingsPage>(*settingsHost_, layout, std::move(clock));
    // The page lives in view points over the whole panel, whatever margin
    // the panel itself is moved by.
    auto layer = std::make_shared<sg::Node>();
    layer->setName("settingsLayer");
    layer->setScale(layout.uiScale);
    layer->setZPosition(100);
    settingsPage_->setPosition({1.5 * settingsPage_->width() + layout.view.width / layout.uiScale + 4,
                                layout.view.height / layout.uiScale / 2});
    layer->addChild(settingsPage_);
    panel_->parent()->addChild(layer);
}

void PanelPages::showSettingsPage() {
    if (settingsPage_) settingsPage_->show();
}

// The panel's own dark overlay, under the page.
void PanelPages::setBlacking(bool shown) {
    if (sg::Node* blacking = panel_ ? panel_->childNamed("blacking") : nullptr) blacking->setHidden(!shown);
}

// A touch off the shown page closes it and is ignored until it ends.
bool PanelPages::settingsTouchBegan(const sg::Touch& touch) {
    if (!settingsPage_) return false;
    if (settingsPage_->touchBegan(touch)) return true;
    if (!settingsPage_->shown()) return false;
    settingsPage_->hide();
    ignoreTouch_ = true;
    return true;
}

bool PanelPages::settingsTouchMoved(const sg::Touch& touch) {
    return settingsPage_ && settingsPage_->touchMoved(touch);
}

void PanelPages::settingsTouchEnded(const sg::Touch& touch) {
    if (settingsPage_) settingsPage_->touchEnded(touch);
}

}  // namespace tonvaro
