#pragma once

#include <filesystem>
#include <optional>

#include "app/export/ExportStaging.h"

namespace tonvaro {

// Handing a finished export to the user: a copy saved into a folder they
// pick ("Share..."), or into the documents folder "Export".
namespace share {

enum class SaveOutcome { Saved, Exists, Failed };

// Copies `file` into `folder` under its own name, atomically. A file of that
// name is only replaced with `overwrite`; otherwise the answer is Exists
// and the user is asked ("Overwrite?").
SaveOutcome saveCopy(const std::filesystem::path& file, const std::filesystem::path& folder, bool overwrite);

// The documents folder "Export" (made when missing).
std::optional<std::filesystem::path> exportFolder();

// How the share ended: a copy made (Completed), the picker closed without a
// choice (Dismissed), or a destination chosen but the copy not made
// (NotCompleted: the file stays for another try).
enum class Outcome { Completed, Dismissed, NotCompleted };

// Deletes the export's work folder unless the share was not completed;
// true when the folder went.
bool finish(std::optional<ExportStaging>& staging, Outcome outcome);

}  // namespace share
}  // namespace tonvaro
