#include "app/ui/panel/BasicPanelContent.h"

#include <cstdio>
#include <filesystem>

#include "app/AppEngine.h"
#include "app/ui/panel/MainLayer.h"
#include "app/ui/widgets/AppDrawing.h"

namespace tonvaro {

namespace {

// "A01".."D99" for the factory banks, "U000".."U255" for the user bank.
std::string patternCode(int32_t code) {
    char text[16];
    const int bank = code >> 12, index = code & 0x7FF;
    if (bank == 0) std::snprintf(text, sizeof text, "U%03d", index);
    else std::snprintf(text, sizeof text, "%c%02d", 'A' + bank - 1, index + 1);
    return text;
}

}  // namespace

void BasicPanelContent::build(MainLayer& panel) {
    const sg::Size size = panel.device().screenSize();
    const double w = size.width, h = size.height;
    auto glass = app::tavRect(&panel, app::rgbColor(38, 62, 74), panel.device().screenCentre(), {0.5, 0.5}, size);
    glass->setName("screen");
    const sg::Color text = app::rgbColor(205, 236, 244);
    patternLabel_ = app::tavLabel("", "RobotoCondensed-Bold", 20, glass.get(), {w / 2, h * 0.62});
    partLabel_ = app::tavLabel("", "RobotoCondensed-Regular", 15, glass.get(), {w / 2, h * 0.40});
    messageLabel_ = app::tavLabel("", "RobotoCondensed-Regular", 12, glass.get(), {w / 2, h * 0.15});
    for (auto* label : {patternLabel_.get(), partLabel_.get(), messageLabel_.get()}) label->setColor(text);
}

void BasicPanelContent::selectPart(int part) {
    if (partLabel_) partLabel_->setText("Part " + std::to_string(part + 1));
}

void BasicPanelContent::patternChanged() {
    if (patternLabel_) patternLabel_->setText(patternCode(engine_.patternNumber) + "  " + QBDSP::getPresetName(engine_.patternNumber));
    selectPart(engine_.curPart);
}

void BasicPanelContent::importPatternFile(const std::string& path) {
    imported_.push_back(path);
    const std::string name = std::filesystem::path(path).filename().string();
    showMessage(engine_.importPattern(path) == 1 ? "Imported " + name : "Cannot import " + name);
}

void BasicPanelContent::importBankFile(const std::string& path) {
    imported_.push_back(path);
    const std::string name = std::filesystem::path(path).filename().string();
    showMessage(engine_.importBank(path) > 0 ? "Imported " + name : "Cannot import " + name);
}

void BasicPanelContent::importSongFile(const std::string& path) {
    imported_.push_back(path);
    const std::string name = std::filesystem::path(path).filename().string();
    switch (engine_.importSong(path, 0)) {
        case 2: showMessage("Imported " + name); break;
        case -1: showMessage("No empty user slots for " + name); break;
        default: showMessage("Cannot import " + name); break;
    }
}

void BasicPanelContent::showMessage(const std::string& text) {
    if (messageLabel_) messageLabel_->setText(text);
}

}  // namespace tonvaro
