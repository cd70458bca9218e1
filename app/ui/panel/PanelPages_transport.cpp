#include "app/ui/panel/PanelPages.h"

#include "app/AppEngine.h"
#include "app/ui/panel/ArchiveImportMessages.h"
#include "app/ui/screen/QBScreen.h"

namespace tonvaro {

void PanelPages::transportButton(int) {}

void PanelPages::updateTransportButtons() {}

void PanelPages::setTapLight(int) {}

void PanelPages::patternChanged() {
    if (screen_) screen_->showBPM(0);
    selectPart(engine_.curPart);
    followPatternInBrowser();
}

void PanelPages::importPatternFile(const std::string& path) { showMessage(importPatternArchive(engine_, path)); }

void PanelPages::importBankFile(const std::string& path) { showMessage(importBankArchive(engine_, path)); }

void PanelPages::importSongFile(const std::string& path) { showMessage(importSongArchive(engine_, path)); }

void PanelPages::sampleFilesChanged() {}

std::shared_ptr<RKButton> PanelPages::recButton() const { return nullptr; }

void PanelPages::showPresetName() {}

void PanelPages::writeButton() {}

void PanelPages::writeMenu() {}

void PanelPages::copyButton() {}

void PanelPages::clearButton() {}

void PanelPages::songButton() {}

void PanelPages::loopButtonPressed() {}

void PanelPages::loopButtonReleased() {}

void PanelPages::addNewSong(const std::string&) {}

void PanelPages::cloneSong() {}

void PanelPages::deleteSong(int, bool) {}

void PanelPages::songFuncMenu(int, int) {}

void PanelPages::rename() {}

void PanelPages::savePartPreset() {}

}  // namespace tonvaro
