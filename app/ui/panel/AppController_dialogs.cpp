#include "app/ui/dialogs/AppDialogs.h"
#include "app/ui/dialogs/ArchiveImportDialogs.h"
#include "app/ui/dialogs/SampleImportDialogs.h"
#include "app/ui/panel/AppController.h"
#include "app/ui/panel/PanelPages.h"

// The panel's ways into the export and import dialogs: archives opened from
// outside, the screen's import rows, and the SONG button the dialogs press.
namespace tonvaro {

void AppController::wireDialogs() {
    PanelPages* pages = this->pages();
    if (!pages || !dialogs_) return;
    AppDialogs& dialogs = *dialogs_;
    pages->setPanelEffect("importPatternFile",
                          [&dialogs](int, const std::string& path) { dialogs.archiveImports().importPatternFile(path); });
    pages->setPanelEffect("importBankFile",
                          [&dialogs](int, const std::string& path) { dialogs.archiveImports().importBankFile(path); });
    pages->setPanelEffect("importSongFile",
                          [&dialogs](int, const std::string& path) { dialogs.archiveImports().importSongFile(path); });
    pages->setPanelEffect("showDocumentPicker",
                          [&dialogs](int tag, const std::string&) { dialogs.imports().showDocumentPicker(tag); });
}

}  // namespace tonvaro
