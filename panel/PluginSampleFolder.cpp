/*
 * Copies samples, sample folders and wavetables into the sample root and deletes entries from it.
 * Imports filter by extension and file type, choose a target name and then copy; wavetables are
 * also checked by their first bytes and replace files of the same name, while other imports get a
 * free name. Deletion first walks the relative path component by component to keep it below the
 * root. File system errors are taken as error codes and end in a skipped file, a lower count or an
 * empty result.
 */
#include "panel/PluginSampleFolder.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "panel/SampleFolderListing.h"

namespace fs = std::filesystem;

namespace tonvaro {
namespace {

// Looks at the entry itself, not at a link's target, so a dangling link still occupies its name
// and can still be deleted.
bool entryExists(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

bool isRegularFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(fs::symlink_status(path, error));
}

bool copyFileReplacing(const fs::path& from, const fs::path& to) {
    std::error_code error;
    return fs::copy_file(from, to, fs::copy_options::overwrite_existing, error) && !error;
}

std::vector<uint8_t> readHead(const fs::path& file, std::size_t count) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes(count);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(count));
    // Cuts the buffer to what was really read: a short file gives fewer bytes, one that cannot be
    // opened gives none.
    bytes.resize(std::size_t(std::max<std::streamsize>(in.gcount(), 0)));
    return bytes;
}

// Copies the regular files and folders below `from` into the new folder
// `to`; links and special files stay behind.
bool copyTreeWithoutLinks(const fs::path& from, const fs::path& to) {
    std::error_code error;
    // create_directory returns false for a folder that already exists, so a copy is never merged
    // into older content.
    if (!fs::create_directory(to, error)) return false;
    // With the option none the iterator does not descend into linked folders.
    for (fs::recursive_directory_iterator it(from, fs::directory_options::none, error), end; !error && it != end;
         it.increment(error)) {
        const fs::file_status status = it->symlink_status(error);
        // The path relative to the source keeps the tree's shape: from/a/b.wav becomes to/a/b.wav.
        const fs::path target = to / fs::relative(it->path(), from, error);
        if (error) return false;
        if (fs::is_directory(status))
            fs::create_directory(target, error);
        else if (fs::is_regular_file(status))
            fs::copy_file(it->path(), target, error);
        if (error) return false;
    }
    return !error;
}

}  // namespace

bool isImportableAudio(const fs::path& file) {
    return hasExtension(file.filename().string(), {"wav", "aif", "aiff", "flac"});
}

std::string freeImportName(const fs::path& folder, const std::string& name) {
    if (!entryExists(folder / name)) return name;
    const fs::path plain(name);
    const std::string stem = plain.stem().string(), extension = plain.extension().string();
    // With "Kick.wav" and "Kick 2.wav" taken, the result is "Kick 1.wav". Folder names are split
    // at the last dot too, so "Set.v2" becomes "Set 1.v2".
    for (int n = 1;; ++n) {
        const std::string candidate = stem + " " + std::to_string(n) + extension;
        if (!entryExists(folder / candidate)) return candidate;
    }
}

int importSampleFiles(const fs::path& root, std::span<const fs::path> files) {
    int count = 0;
    for (const fs::path& file : files) {
        if (!isImportableAudio(file) || !isRegularFile(file)) continue;
        // The name is chosen after the previous file was copied, so two sources with the same file
        // name both get in.
        const std::string name = freeImportName(root, file.filename().string());
        if (copyFileReplacing(file, root / name)) ++count;
    }
    return count;
}

std::optional<std::string> importSampleFolder(const fs::path& root, const fs::path& source) {
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(source, error))) return std::nullopt;
    // A path with a trailing separator has an empty file name; "/a/Drums/" therefore takes "Drums"
    // from its parent path.
    const std::string sourceName = source.filename().empty() ? source.parent_path().filename().string()
                                                             : source.filename().string();
    if (sourceName.empty()) return std::nullopt;
    const std::string name = freeImportName(root, sourceName);
    const fs::path copy = root / name;
    if (!copyTreeWithoutLinks(source, copy)) {
        // A copy that failed halfway is removed, so no partial folder stays in the root.
        fs::remove_all(copy, error);
        return std::nullopt;
    }
    // The files are collected first and removed afterwards, so the tree does not change under the
    // iterator. Folders stay even when they end up empty.
    std::vector<fs::path> strangers;
    for (fs::recursive_directory_iterator it(copy, error), end; !error && it != end; it.increment(error))
        if (!it->is_directory(error) && !isImportableAudio(it->path())) strangers.push_back(it->path());
    for (const fs::path& file : strangers) fs::remove(file, error);
    return name;
}

bool looksLikeWavetable(std::span<const uint8_t> bytes) {
    if (bytes.size() < 1024) return false;
    std::string text(140, ' ');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = bytes[i] < 32 || bytes[i] > 127 ? ' ' : char(bytes[i]);
    // The marks may stand in any order, but upper and lower case must match.
    for (const char* mark : {"wavetable", "2048", "clm ", "RIFF"})
        if (text.find(mark) == std::string::npos) return false;
    return true;
}

int importWavetableFiles(const fs::path& root, std::span<const fs::path> files) {
    const fs::path waveFolder = root / "Wave";
    std::error_code error;
    // A failure here is not reported by itself: the copies into the missing folder then fail and
    // the count stays 0.
    fs::create_directories(waveFolder, error);
    int count = 0;
    for (const fs::path& file : files) {
        if (!hasExtension(file.filename().string(), {"wav"}) || !isRegularFile(file)) continue;
        // The head read here must be no shorter than the minimum size looksLikeWavetable asks for,
        // or no file would pass.
        if (!looksLikeWavetable(readHead(file, 1024))) continue;
        if (copyFileReplacing(file, waveFolder / file.filename())) ++count;
    }
    return count;
}

std::optional<fs::path> pathInsideSampleRoot(const fs::path& root, const std::string& relative) {
    const fs::path path(relative);
    if (relative.empty() || path.is_absolute()) return std::nullopt;
    fs::path walked = root;
    // Normalising folds "Drums/../Bass" to "Bass"; a ".." that still leads upwards survives and is
    // refused. "Drums/" leaves an empty last component and is refused as well.
    for (const fs::path& part : path.lexically_normal()) {
        const std::string name = part.string();
        if (name.empty() || name == "." || name == "..") return std::nullopt;
        // Only the last component may be a link (it is then removed as one).
        std::error_code error;
        // walked is still the parent of part here. The root is exempt, so it may itself be a link.
        if (walked != root && fs::is_symlink(fs::symlink_status(walked, error))) return std::nullopt;
        walked /= part;
    }
    return walked;
}

bool deleteSampleEntry(const fs::path& root, const std::string& relative) {
    const auto path = pathInsideSampleRoot(root, relative);
    if (!path || !entryExists(*path)) return false;
    std::error_code error;
    return fs::remove_all(*path, error) > 0 && !error;
}

}  // namespace tonvaro
