/*
 * Connects the pages' effects and the settings actions to the dialogs, by storing lambdas that
 * forward to AppDialogs when the user picks something. wireDialogs runs while the start scene is
 * built, after the settings page has been added. The two static helpers below do the work that
 * needs more than a plain forward.
 */
#include "app/export/DocumentSamples.h"
#include "app/ui/dialogs/AppDialogs.h"
#include "app/ui/dialogs/ArchiveImportDialogs.h"
#include "app/ui/dialogs/ExportDialogs.h"
#include "app/ui/dialogs/SampleImportDialogs.h"
#include "app/ui/panel/AppController.h"
#include "app/ui/panel/PanelPages.h"
#include "app/ui/panel/SettingsActions.h"
#include "app/ui/screen/QBScreen.h"
#include "app/ui/settings/SettingsActionCodes.h"

// The panel's ways into the export and import dialogs: archives opened from
// outside, the screen's import rows, the settings page's exports, and the
// SONG button the dialogs press.
namespace tonvaro {

void AppController::wireDialogs() {
    PanelPages* pages = this->pages();
    if (!pages || !dialogs_) return;
    // The lambdas keep this reference. It holds as long as the controller does, because dialogs_
    // is filled in the constructors and not replaced afterwards.
    AppDialogs& dialogs = *dialogs_;
    pages->setPanelEffect(PanelEffect::ImportPatternFile,
                          [&dialogs](int, const std::string& path) { dialogs.archiveImports().importPatternFile(path); });
    pages->setPanelEffect(PanelEffect::ImportBankFile,
                          [&dialogs](int, const std::string& path) { dialogs.archiveImports().importBankFile(path); });
    pages->setPanelEffect(PanelEffect::ImportSongFile,
                          [&dialogs](int, const std::string& path) { dialogs.archiveImports().importSongFile(path); });
    // The handlers share one signature but use different halves of it: the archive imports read
    // the path, while here the number is the picker's tag and below it is the browser row.
    pages->setPanelEffect(PanelEffect::ShowDocumentPicker,
                          [&dialogs](int tag, const std::string&) { dialogs.imports().showDocumentPicker(tag); });
    pages->setPanelEffect(PanelEffect::SampleFileMenu, [&dialogs, pages](int row, const std::string&) {
        // The screen is looked up when the menu opens, and both choices keep that pointer and the
        // row number for when they are called.
        QBScreen* screen = pages->screen();
        if (!screen) return;
        dialogs.imports().sampleFileMenu([screen, row] { screen->deleteSample(row); },
                                         [screen, row] { copySampleToPlugins(*screen, row); });
    });
    if (SettingsActionServices* actions = pages->settingsActions()) {
        actions->exportCommand = [&dialogs](int32_t code) { runExportCommand(dialogs.exports(), code); };
        actions->archiveWritten = [&dialogs](const std::optional<std::string>& path) {
            // An empty path is passed on as nullopt, so shareArchive is also called when there is
            // no archive to share.
            dialogs.exports().shareArchive(path ? std::optional<std::filesystem::path>(*path) : std::nullopt);
        };
    }
}

// Offers the file of a wave browser row to the plug-ins: a copy in their
// sample folder. The message shows whatever the copy's outcome.
void AppController::copySampleToPlugins(QBScreen& screen, int row) {
    using Kind = QBScreen::SampleRowFile::Kind;
    const std::optional<QBScreen::SampleRowFile> file = screen.sampleRowFile(row);
    // A row without a file ends here, with no copy and no message.
    if (!file) return;
    // Whatever is neither a wavetable nor a folder is copied as a sample.
    const documentsamples::PluginCopy kind = file->kind == Kind::Wavetable ? documentsamples::PluginCopy::Wavetable
                                             : file->kind == Kind::Folder  ? documentsamples::PluginCopy::Folder
                                                                           : documentsamples::PluginCopy::Sample;
    screen.showMessage(documentsamples::copyToPlugins(file->path, kind));
}

// Codes outside this list are ignored. A new export needs its case here as well as its action
// code.
void AppController::runExportCommand(ExportDialogs& exports, int32_t code) {
    switch (code) {
        case kRenderPatternAudio: exports.renderPatternAudio(); break;
        case kRenderChainAudio: exports.renderChainAudio(); break;
        case kRenderSongAudio: exports.renderSongAudio(); break;
        case kRenderPatternStems: exports.renderPatternStems(); break;
        case kRenderChainStems: exports.renderChainStems(); break;
        case kRenderSongStems: exports.renderSongStems(); break;
        case kLiveSetExport: exports.exportLiveSet(); break;
        default: break;
    }
}

}  // namespace tonvaro
