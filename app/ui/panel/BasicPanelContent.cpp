#include "app/ui/panel/BasicPanelContent.h"

#include "app/engine/AppEngine.h"
#include "app/ui/panel/ArchiveImportMessages.h"
#include "app/ui/panel/MainLayer.h"
#include "app/ui/widgets/AppDrawing.h"

namespace tonvaro {

void BasicPanelContent::build(MainLayer& panel) {
    const sg::Size size = panel.device().screenSize();
    auto glass = app::tavRect(&panel, app::rgbColor(15, 15, 15), panel.device().screenCentre(), {0.5, 0.5}, size);
    glass->setName("screen");
    screen_ = QBScreen::screenWithWidth(float(size.width), float(size.height), engine_);
    screen_->setPosition({size.width / 2, size.height / 2});
    glass->addChild(screen_);
}

void BasicPanelContent::selectPart(int part) {
    engine_.curPart = part;
    if (screen_) screen_->partlabel().setText("Part " + std::to_string(part + 1));
}

void BasicPanelContent::displayCursorsAndPads() {
    if (screen_) screen_->update();
}

void BasicPanelContent::patternChanged() {
    if (screen_) screen_->showBPM(0);
    selectPart(engine_.curPart);
}

void BasicPanelContent::importPatternFile(const std::string& path) {
    imported_.push_back(path);
    showMessage(importPatternArchive(engine_, path));
}

void BasicPanelContent::importBankFile(const std::string& path) {
    imported_.push_back(path);
    showMessage(importBankArchive(engine_, path));
}

void BasicPanelContent::importSongFile(const std::string& path) {
    imported_.push_back(path);
    showMessage(importSongArchive(engine_, path));
}

void BasicPanelContent::showMessage(const std::string& text) {
    if (screen_) screen_->showMessage(text);
}

}  // namespace tonvaro
