#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tonvaro::demoloops {

// One demo loop: the WAV file's name, the factory pattern it is rendered
// from (by the pattern's own name) and its length in bars.
struct DemoLoop {
    std::string fileName;
    std::string patternName;
    int bars = 1;
};

// Reads the table "file name | pattern name | bars", one loop a line; blank
// lines and lines starting with '#' are skipped. On a malformed line gives
// nothing and says which line in `error`.
std::optional<std::vector<DemoLoop>> readDemoLoopTable(const std::filesystem::path& path, std::string* error);

}  // namespace tonvaro::demoloops
