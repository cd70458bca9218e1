#pragma once

#include <string>

namespace tonvaro {

class AppEngine;

// Share archives handed to the app from outside, imported into the engine;
// each returns the line the screen shows about the result.
std::string importPatternArchive(AppEngine& engine, const std::string& path);
std::string importBankArchive(AppEngine& engine, const std::string& path);
std::string importSongArchive(AppEngine& engine, const std::string& path);

}  // namespace tonvaro
