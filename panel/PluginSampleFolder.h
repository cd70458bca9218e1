#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tonvaro {

// The sample browser's files in the plug-ins' sample folder: the imports
// through the document picker and the removal of a file or folder. Every
// path stays inside the sample root: names from outside are taken as plain
// file names, and symbolic links are neither copied in nor followed.

// Audio files the browser lists and imports ("wav", "aif", "aiff", "flac",
// any case).
bool isImportableAudio(const std::filesystem::path& file);

// `name` when nothing of that name is in `folder`, else "name N.ext" with
// the smallest free N from 1 ("Kick.WAV" → "Kick 1.WAV").
std::string freeImportName(const std::filesystem::path& folder, const std::string& name);

// Copies the audio files among `files` into `root` under free names; other
// files are skipped. The number copied.
int importSampleFiles(const std::filesystem::path& root, std::span<const std::filesystem::path> files);

// Copies the folder `source` (its regular files and folders, no links) into
// `root` under a free name, then removes every file inside the copy that is
// not an audio file. The copy's name, or none when nothing could be copied.
std::optional<std::string> importSampleFolder(const std::filesystem::path& root,
                                              const std::filesystem::path& source);

// Whether the first bytes of a file announce a wavetable of 2048-sample
// waves: at least 1024 bytes whose first 140, read as text (bytes below 32
// or above 127 as blanks), hold "wavetable", "2048", "clm " and "RIFF".
bool looksLikeWavetable(std::span<const uint8_t> bytes);

// Copies the ".wav" files among `files` that look like wavetables into
// "Wave" inside `root` (created when missing), replacing files of the same
// name. The number copied.
int importWavetableFiles(const std::filesystem::path& root, std::span<const std::filesystem::path> files);

// `relative` inside `root` when it names something below the root without
// leaving it (no absolute path, no "..", no link on the way). None otherwise.
std::optional<std::filesystem::path> pathInsideSampleRoot(const std::filesystem::path& root,
                                                          const std::string& relative);

// Removes the file or folder `relative` inside `root` (a folder with its
// content, links removed as links, never followed). False when the path
// leaves the root or nothing was removed.
bool deleteSampleEntry(const std::filesystem::path& root, const std::string& relative);

}  // namespace tonvaro
