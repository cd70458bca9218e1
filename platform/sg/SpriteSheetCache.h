#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sg/SpriteSheet.h"

namespace tonvaro::sg {

// The loaded sprite sheets of a process, in load order, read from one
// resource folder at one scale factor. A frame is taken from the first
// loaded sheet that holds its name.
class SpriteSheetCache {
public:
    SpriteSheetCache(std::filesystem::path folder, double scaleFactor);

    // Loads a sheet by name ("Circular.plist" and "Circular" alike). A sheet
    // already loaded from the same file stays; one of the same name loaded
    // from another file (another scale factor) is dropped first. Returns
    // whether the sheet is loaded afterwards.
    bool addSheet(std::string_view name, std::string* error = nullptr);
    std::optional<SpriteFrame> frame(std::string_view name) const;
    void purge() { entries_.clear(); }

    double scaleFactor() const { return scaleFactor_; }
    void setScaleFactor(double scaleFactor) { scaleFactor_ = scaleFactor; }
    std::size_t sheetCount() const { return entries_.size(); }

private:
    struct Entry {
        std::string baseName;
        SpriteSheet sheet;
    };

    std::filesystem::path folder_;
    double scaleFactor_;
    std::vector<Entry> entries_;
};

}  // namespace tonvaro::sg
