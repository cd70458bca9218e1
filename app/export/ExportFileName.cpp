/*
 * Wraps validateFilename so that an empty result becomes nullopt instead of an empty name.
 */
#include "app/export/ExportFileName.h"

#include "panel/FileNames.h"

namespace tonvaro {

std::optional<std::string> exportEntryName(std::string_view typed) {
    std::string name = validateFilename(typed);
    if (name.empty()) return std::nullopt;
    return name;
}

}  // namespace tonvaro
