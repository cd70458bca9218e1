#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/plist/Value.h"
#include "platform/sg/Geometry.h"
#include "platform/sg/SpriteFrame.h"
#include "platform/sg/Texture.h"

namespace tonvaro {

class TAVSprite;

// The process-wide cache of sprite sheets: each sheet is a property list of
// named frames cut out of one PNG. Sheets are kept in load order and a frame
// name is looked up in that order, so the first sheet that holds it wins.
// Main thread only.
class TAVCache {
public:
    // A frame cut out of its sheet, with its record's placement read once.
    struct CutFrame {
        sg::SpriteFrame frame;
        sg::Point offset, sourceSize;  // the record's pixels
        bool rotated = false;
    };

    // One loaded sheet.
    struct Entry {
        std::shared_ptr<sg::Texture> texture;  // the whole image
        plist::Value frames;                   // the sheet's "frames" dictionary as read
        std::string filename;                  // the base name ("Circular")
        std::filesystem::path plistpath;       // the property list that was read
        // Frames already cut out of the texture, by name.
        std::map<std::string, CutFrame, std::less<>> cutFrames;
    };

    // The one cache, created on first use.
    static TAVCache& sharedInstance();

    TAVCache() = default;
    TAVCache(const TAVCache&) = delete;
    TAVCache& operator=(const TAVCache&) = delete;

    // Loads the sheet of a file name ("Circular.plist"): the property list
    // BASE-hd, BASE-2x or BASE-ipadhd (1, 2 and 4 pixels a point) among the
    // resources, the least dense not below the scale factor, else the
    // densest there is. A
    // sheet loaded from the same file stays; one of the same base name from
    // another file is dropped first. An unreadable sheet is skipped.
    void addTextureFromPlist(std::string_view fileName);
    // The resource path of BASE's property list at the current scale factor.
    static std::optional<std::filesystem::path> plistPathForBaseName(std::string_view baseName);
    // Gives the sprite the texture, size, offset, source size and rotation
    // of the named frame; an unknown name changes nothing, no name clears
    // the sprite's texture and sizes its picture to zero.
    void setSpriteFrame(TAVSprite& sprite, std::optional<std::string_view> frameName);
    // Forgets every sheet.
    void purgeTextures() { allTextures_.clear(); }

    const std::vector<Entry>& allTextures() const { return allTextures_; }

    // The sheet texts "{{x,y},{w,h}}" and "{x,y}", read leniently: braces
    // dropped, pieces split at commas, each the decimal number it starts
    // with after white space or 0; missing pieces 0, extra ones ignored.
    static sg::Rect rectFromString(std::string_view text);
    static sg::Point pointFromString(std::string_view text);

private:
    const CutFrame* cutOut(std::string_view frameName);

    std::vector<Entry> allTextures_;
};

}  // namespace tonvaro
