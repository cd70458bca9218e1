#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/sg/SpriteFrame.h"

namespace tonvaro::sg {

// One sprite sheet: a property list naming frames cut out of one PNG. A
// sheet is written at 1, 2 and 4 pixels per point, the files named BASE-hd,
// BASE-2x and BASE-ipadhd (".plist" and ".png").
class SpriteSheet {
public:
    // The property list of BASE for a scale factor in a folder: the densest
    // file not above the factor, else the least dense one above it.
    static std::optional<std::filesystem::path> pathFor(const std::filesystem::path& folder,
                                                        std::string_view baseName, double scaleFactor);
    // Pixels per point of a sheet file, from its name's suffix (1 without one).
    static double scaleOfFile(const std::filesystem::path& plistPath);

    // Reads a sheet: the property list, then the PNG that its metadata's
    // "textureFileName" names beside it. A "scale" in the metadata overrides
    // the file name's.
    static std::optional<SpriteSheet> load(const std::filesystem::path& plistPath, std::string* error = nullptr);

    const std::filesystem::path& path() const { return path_; }
    double scale() const { return texture_->scale(); }
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    const SpriteFrame* frame(std::string_view name) const;
    std::size_t frameCount() const { return frames_.size(); }

private:
    std::filesystem::path path_;
    std::shared_ptr<Texture> texture_;
    std::map<std::string, SpriteFrame, std::less<>> frames_;
};

}  // namespace tonvaro::sg
