#pragma once

#include <filesystem>

namespace tonvaro::files {

// The data root: $TONVARO_HOME when set, else $XDG_DATA_HOME/tonvaro, else
// ~/.local/share/tonvaro. The environment is read at every call, so a test or
// a second instance can point it elsewhere. Nothing is created.
std::filesystem::path dataRoot();

// The container shared by the app and both plug-in builds: root/group.
std::filesystem::path groupContainer();

// The app's documents folder: root/documents.
std::filesystem::path documentsFolder();

}  // namespace tonvaro::files
