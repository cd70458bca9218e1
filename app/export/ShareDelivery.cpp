/*
 * Gives a finished export its final place and then lets go of its work folder. The copy grows in a
 * ".partial" file inside the target folder and is renamed at the end, so a copy that breaks off
 * does not leave half a file under the export's name.
 */
#include "app/export/ShareDelivery.h"

#include "platform/files/DataFolders.h"

namespace tonvaro::share {

namespace fs = std::filesystem;

SaveOutcome saveCopy(const fs::path& file, const fs::path& folder, bool overwrite) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec) || !fs::is_directory(folder, ec)) return SaveOutcome::Failed;
    const fs::path destination = folder / file.filename();
    // symlink_status looks at the entry itself, so a link whose target is gone still counts as an
    // existing name.
    if (fs::exists(fs::symlink_status(destination, ec)) && !overwrite) return SaveOutcome::Exists;
    if (fs::is_directory(destination, ec)) return SaveOutcome::Failed;
    // A copy beside the destination, renamed over it once complete.
    const fs::path partial = destination.string() + ".partial";
    fs::remove(partial, ec);
    if (!fs::copy_file(file, partial, fs::copy_options::overwrite_existing, ec) || ec) {
        fs::remove(partial, ec);
        return SaveOutcome::Failed;
    }
    fs::rename(partial, destination, ec);
    if (ec) {
        fs::remove(partial, ec);
        return SaveOutcome::Failed;
    }
    return SaveOutcome::Saved;
}

std::optional<fs::path> exportFolder() {
    const fs::path folder = files::documentsFolder() / "Export";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder, ec)) return std::nullopt;
    return folder;
}

bool finish(std::optional<ExportStaging>& staging, Outcome outcome) {
    if (outcome == Outcome::NotCompleted || !staging) return false;
    staging.reset();
    return true;
}

}  // namespace tonvaro::share
