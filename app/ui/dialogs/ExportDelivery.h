#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "app/export/ExportStaging.h"
#include "app/export/ShareDelivery.h"

namespace tonvaro {

class AlertPresenter;
class DialogLayer;

// A finished export's file waiting for the user's choice. It lives in the
// export's work folder, which goes with the last holder of this object.
struct ExportedFile {
    std::filesystem::path file;
    std::optional<ExportStaging> staging;
};

// Hands exported files to the user: "Share..." saves a copy into a folder
// picked in the in-window picker, "Save in Export folder" into the documents
// folder "Export"; a file of the same name is only replaced after
// "Overwrite?". Main thread only.
class ExportDelivery {
public:
    ExportDelivery(AlertPresenter& alerts, DialogLayer& layer) : alerts_(alerts), layer_(layer) {}

    // Opens the folder picker. `done` hears Completed once the copy is
    // made, Dismissed when the picker is closed, NotCompleted when the copy
    // was not made (refused overwrite, failed copy). With no picker shown
    // (another one shows) the share is Dismissed at once.
    void share(std::shared_ptr<ExportedFile> exported, std::function<void(share::Outcome)> done);
    // Saves a copy into "Export"; `done` runs once it is saved or given up.
    void saveInExportFolder(std::shared_ptr<ExportedFile> exported, std::function<void()> done = {});

    // Where the picker opens: the user's home folder, else the documents folder.
    static std::filesystem::path pickerStartFolder();

private:
    using Finished = std::function<void(bool saved)>;
    // Copies into `folder`, asking before it replaces a file.
    void saveInto(std::shared_ptr<ExportedFile> exported, const std::filesystem::path& folder, Finished finished);

    AlertPresenter& alerts_;
    DialogLayer& layer_;
};

}  // namespace tonvaro
