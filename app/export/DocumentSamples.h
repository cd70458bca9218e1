#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tonvaro {

// The user's sample files in the app's documents folder: audio files,
// folders and wavetables brought in from elsewhere, copies offered to the
// plug-ins ("Tonvaro/AU" in the shared container) and deletions. Files and
// folders brought in come from outside: only accepted audio files are
// taken, links are never followed, and every name stays in its folder.
namespace documentsamples {

// "wav", "aif", "aiff" or "flac", in any letter case.
bool isAcceptedAudio(const std::filesystem::path& file);

// Why an audio file cannot be taken as a sample: empty when its header opens
// and its first frames decode, else the reader's reason.
std::string decodeProblem(const std::filesystem::path& file);

// `name` in `folder`, or when that is taken the first free of "name-1.ext",
// "name-2.ext", ...
std::filesystem::path freeNameIn(const std::filesystem::path& folder, const std::string& name);

// Copies each accepted audio file that decodes into the documents folder
// under its own name (numbered when taken); how many were copied.
int importSamples(const std::vector<std::filesystem::path>& files);

// Copies a folder into the documents folder under its own name (numbered
// when taken), keeping only the accepted audio files below it; the new
// folder, or none when nothing could be copied.
std::optional<std::filesystem::path> importFolder(const std::filesystem::path& folder);

// A 2048-sample wavetable file: a "wav" file of at least 1,024 bytes whose
// first 140 bytes (control bytes read as blanks) hold "wavetable", "2048",
// "clm " and "RIFF".
bool isWavetableFile(const std::filesystem::path& file);

// Copies each wavetable file into the documents folder "Wave" (numbered when
// taken); how many were copied.
int importWavetables(const std::vector<std::filesystem::path>& files);

// What a copy to the plug-ins' folder is.
enum class PluginCopy { Sample, Wavetable, Folder };

// Copies a sample, a wavetable (into "AU/Wave") or a whole sample folder into
// the plug-ins' folder, replacing what has the same name; the message shown
// ("Sample copied", "Wavetable copied", "Folder copied").
std::string copyToPlugins(const std::filesystem::path& source, PluginCopy kind, bool* copied = nullptr);

// The plug-ins' sample folder, "Tonvaro/AU" in the shared container.
std::filesystem::path pluginSamplesFolder();

// Deletes a file or folder of the documents folder; false for anything
// outside it, the folder itself, or a failed deletion.
bool deleteDocument(const std::filesystem::path& path);

}  // namespace documentsamples
}  // namespace tonvaro
