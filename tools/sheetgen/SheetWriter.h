#pragma once

#include <filesystem>
#include <string>

#include "platform/plist/Value.h"
#include "tools/sheetgen/SheetBuilder.h"

namespace tonvaro::sheetgen {

// The property list the sheet loader reads: "frames" maps each frame name to
// its "textureRect" {{x,y},{w,h}} (pixels, y downward), "spriteOffset" {0,0},
// "spriteSourceSize" {w,h} and "textureRotated" false (frames are neither
// trimmed nor turned); "metadata" holds "textureFileName" and, for readers
// that want them, the image "size" {w,h} and the pixel "scale".
plist::Value sheetPropertyList(const BuiltSheet& sheet, const std::string& textureFileName, int scale);

// Writes FILEBASE.png and FILEBASE.plist into the folder, each atomically.
bool writeSheet(const BuiltSheet& sheet, const std::filesystem::path& folder, const std::string& fileBase, int scale,
                std::string* error);

}  // namespace tonvaro::sheetgen
