#include "app/ui/panel/PanelPages.h"

#include "app/engine/AppEngine.h"
#include "app/ui/panel/AppSettingsPageHost.h"
#include "app/ui/panel/MainLayer.h"
#include "app/ui/panel/PagesScreenHooks.h"
#include "app/ui/screen/QBScreen.h"
#include "app/ui/settings/SettingsPage.h"
#include "app/ui/widgets/AppDrawing.h"
#include "app/ui/widgets/QBBar.h"
#include "app/ui/widgets/QBTouchPad.h"
#include "app/ui/widgets/RKButton.h"
#include "app/ui/widgets/RKPad.h"
#include "panel/EraseUnderCursors.h"

namespace tonvaro {

PanelPages::PanelPages(AppEngine& engine) : engine_(engine) {}

PanelPages::~PanelPages() { disconnectScreenHooks(); }

void PanelPages::build(MainLayer& panel) {
    panel_ = &panel;
    for (int i = 0; i < 3; ++i) pageLayer_[size_t(i)] = panel.pageLayer(i);
    geometry_ = PanelGeometry::forDevice(panel.device(), panel.iphxW(), panel.iphxMargin());
    addScreen();
    drawPages();
    drawMixer();
    wireScreen();
    // The touch pad's mode buttons show the mode the last run left.
    displayTpadMode();
}

// The screen behind its glass, on the edit page.
void PanelPages::addScreen() {
    const DeviceClass& device = panel_->device();
    const sg::Size size = device.screenSize();
    auto glass = app::tavRect(pageLayer_[0].get(), app::rgbColor(15, 15, 15), device.screenCentre(), {0.5, 0.5},
                              size);
    glass->setName("screen");
    screen_ = QBScreen::screenWithWidth(float(size.width), float(size.height), engine_);
    screen_->setTablet(device.isIPad);
    screen_->setPosition({size.width / 2, size.height / 2});
    glass->addChild(screen_);
}

WidgetDevice PanelPages::widgetDevice() const {
    const DeviceClass& d = panel_->device();
    return {d.isIPad, d.isIPad || d.isIPhone480, d.isNotchedIPhone};
}

void PanelPages::updateControls() {
    eraseUnderHeldPads();
    for (const auto& button : buttons_) button->update();
    if (touchPad_) touchPad_->update();
    if (settingsPage_ && settingsPage_->shown()) settingsPage_->update();
    midiLearnFrame();
    // The glow setting may change from the screen or the settings page.
    if (screenGlow_ && screenGlow_->isHidden() != (engine_.globals.SSkinGlow == 0 || screenPage_ == kMixerPage))
        showScreenGlow();
    if (screenGlow2_ && screenGlow2_->isHidden() != (engine_.globals.SSkinGlow == 1)) showScreenGlow();
    if (panel_ && shiftLock_ && screen_) screen_->setBarHighlight(((frameCount() >> frameCountShift()) & 16) != 0);
}

// In ERASE mode a held pad clears its part's step under the play cursor,
// frame by frame.
void PanelPages::eraseUnderHeldPads() {
    constexpr int kEraseMode = 7;
    if (padMode() != kEraseMode) return;
    std::array<bool, 16> held{};
    for (size_t i = 0; i < held.size(); ++i) held[i] = pads_[i] && pads_[i]->pressed();
    eraseUnderCursors(engine_, held, eraseUndoSession_);
}

QBDSP* PanelPages::engine() const { return &engine_; }

bool PanelPages::shiftHeld() const { return panel_ && panel_->shiftHeld(); }

bool PanelPages::stepEditor() const { return screen_ && screen_->stepEditorOpen(); }

int PanelPages::selectionMode() const { return screen_ ? screen_->selectionMode() : 0; }

int PanelPages::frameCount() const { return panel_ ? panel_->frameCount() : 0; }

void PanelPages::setFrameCount(int count) {
    if (panel_) panel_->setFrameCount(count);
}

int PanelPages::frameCountShift() const { return panel_ ? panel_->frameCountShift() : 0; }

void PanelPages::showMessage(const std::string& text) {
    if (screen_) screen_->showMessage(text);
}

void PanelPages::setStepCursor(int step) {
    if (screen_) screen_->setStepCursor(step);
}

void PanelPages::showPartColor() {
    if (screen_) screen_->showPartColor();
}

}  // namespace tonvaro
