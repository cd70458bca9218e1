/*
 * Copies a finished export into a folder and tells the caller how it ended. share() lets the user
 * pick the folder and saveInExportFolder() uses a fixed one; both go on to saveInto(), which asks
 * before it replaces a file. The handlers that copy hold the ExportedFile, so its work folder
 * lasts until the last answer is in. They also hold this object, which must outlive them.
 */
#include "app/ui/dialogs/ExportDelivery.h"

#include <cstdlib>

#include "app/ui/dialogs/DialogLayer.h"
#include "app/ui/dialogs/ShowAlert.h"
#include "platform/files/DataFolders.h"

namespace tonvaro {

namespace fs = std::filesystem;

// The picker starts among the user's own documents, where the app keeps its
// files; the home folder when that cannot be made.
fs::path ExportDelivery::pickerStartFolder() {
    std::error_code ec;
    const fs::path documents = files::documentsFolder();
    // create_directories returns true only when it made a folder, so an existing one has to be
    // found by the first test. Errors land in `ec` instead of being thrown.
    if (fs::is_directory(documents, ec) || fs::create_directories(documents, ec)) return documents;
    if (const char* home = std::getenv("HOME"); home && *home && fs::is_directory(home, ec)) return home;
    return documents;
}

void ExportDelivery::share(std::shared_ptr<ExportedFile> exported, std::function<void(share::Outcome)> done) {
    PanelDocumentPicker::Options options;
    options.kind = PanelDocumentPicker::Kind::Folder;
    options.startFolder = pickerStartFolder();
    options.chooseTitle = "Save Here";
    auto onPick = [this, exported, done](std::vector<fs::path> picked) {
        saveInto(exported, picked.front(),
                 [done](bool saved) { done(saved ? share::Outcome::Completed : share::Outcome::NotCompleted); });
    };
    // `done` was copied into both handlers, so it can still be called here when no picker opened.
    if (!layer_.presentPicker(std::move(options), std::move(onPick), [done] { done(share::Outcome::Dismissed); }))
        done(share::Outcome::Dismissed);
}

void ExportDelivery::saveInExportFolder(std::shared_ptr<ExportedFile> exported, std::function<void()> done) {
    const std::optional<fs::path> folder = share::exportFolder();
    if (!folder) {
        showAlert(alerts_, "Export Error!", "Unknown error occured while exporting file...", {"Close"});
        if (done) done();
        return;
    }
    saveInto(std::move(exported), *folder, [done](bool) {
        if (done) done();
    });
}

void ExportDelivery::saveInto(std::shared_ptr<ExportedFile> exported, const fs::path& folder, Finished finished) {
    // The caller hears of a failure only once the alert is closed, so a new try does not open
    // while it still shows.
    const auto failed = [this, finished] {
        showAlert(alerts_, "Export Error!", "Unknown error occured while exporting file...", {"Close"},
                  [finished](int) { finished(false); });
    };
    switch (share::saveCopy(exported->file, folder, false)) {
        case share::SaveOutcome::Saved:
            finished(true);
            return;
        case share::SaveOutcome::Failed:
            failed();
            return;
        case share::SaveOutcome::Exists:
            break;
    }
    // The handler copies `folder`, since the caller's path may be gone by the time a button is
    // pressed.
    showAlert(alerts_, "Overwrite?", "File already exists. Overwrite old file with the new one?",
              {"Overwrite", "Cancel"}, [exported, folder, finished, failed](int button) {
                  if (button != 0) return finished(false);
                  if (share::saveCopy(exported->file, folder, true) == share::SaveOutcome::Saved) return finished(true);
                  failed();
              });
}

}  // namespace tonvaro
