#include "app/ui/dialogs/AppDialogs.h"
#include "app/ui/dialogs/ArchiveImportDialogs.h"
#include "app/ui/dialogs/ExportDialogs.h"
#include "app/ui/dialogs/SampleImportDialogs.h"
#include "app/ui/panel/AppController.h"
#include "app/ui/panel/PanelPages.h"
#include "app/ui/panel/SettingsActions.h"

// The panel's ways into the export and import dialogs: archives opened from
// outside, the screen's import rows, the settings page's exports, and the
// SONG button the dialogs press.
namespace tonvaro {

void AppController::wireDialogs() {
    PanelPages* pages = this->pages();
    if (!pages || !dialogs_) return;
    AppDialogs& dialogs = *dialogs_;
    pages->setPanelEffect(PanelEffect::ImportPatternFile,
                          [&dialogs](int, const std::string& path) { dialogs.archiveImports().importPatternFile(path); });
    pages->setPanelEffect(PanelEffect::ImportBankFile,
                          [&dialogs](int, const std::string& path) { dialogs.archiveImports().importBankFile(path); });
    pages->setPanelEffect(PanelEffect::ImportSongFile,
                          [&dialogs](int, const std::string& path) { dialogs.archiveImports().importSongFile(path); });
    pages->setPanelEffect(PanelEffect::ShowDocumentPicker,
                          [&dialogs](int tag, const std::string&) { dialogs.imports().showDocumentPicker(tag); });
    if (SettingsActionServices* actions = pages->settingsActions()) {
        actions->exportCommand = [&dialogs](int32_t code) { runExportCommand(dialogs.exports(), code); };
        actions->archiveWritten = [&dialogs](const std::optional<std::string>& path) {
            dialogs.exports().shareArchive(path ? std::optional<std::filesystem::path>(*path) : std::nullopt);
        };
    }
}

void AppController::runExportCommand(ExportDialogs& exports, int32_t code) {
    switch (code) {
        case 0x8104: exports.renderPatternAudio(); break;
        case 0x8105: exports.renderChainAudio(); break;
        case 0x8408: exports.renderSongAudio(); break;
        case 0x8121: exports.renderPatternStems(); break;
        case 0x8122: exports.renderChainStems(); break;
        case 0x8409: exports.renderSongStems(); break;
        case 0x8120: exports.exportLiveSet(); break;
        default: break;
    }
}

}  // namespace tonvaro
