#include "app/ui/panel/PanelPages.h"

#include "app/AppEngine.h"
#include "app/ui/panel/MainLayer.h"
#include "app/ui/screen/QBScreen.h"
#include "app/ui/widgets/AppDrawing.h"

namespace tonvaro {

PanelPages::PanelPages(AppEngine& engine) : engine_(engine) {}

PanelPages::~PanelPages() = default;

void PanelPages::build(MainLayer& panel) {
    panel_ = &panel;
    const sg::Size size = panel.device().screenSize();
    auto glass = app::tavRect(&panel, app::rgbColor(15, 15, 15), panel.device().screenCentre(), {0.5, 0.5}, size);
    glass->setName("screen");
    screen_ = QBScreen::screenWithWidth(float(size.width), float(size.height), engine_);
    screen_->setPosition({size.width / 2, size.height / 2});
    glass->addChild(screen_);
}

QBDSP* PanelPages::engine() const { return &engine_; }

bool PanelPages::shiftHeld() const { return panel_ && panel_->shiftHeld(); }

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
