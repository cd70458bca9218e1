#include "engine/store/TAVFile.h"

#include <random>
#include <string>
#include <system_error>

#include "platform/files/DataFolders.h"
#include "platform/files/FileLock.h"
#include "platform/plist/Plist.h"
#include "platform/random/Random.h"
#include "platform/time/HostTime.h"

namespace tonvaro {

namespace fs = std::filesystem;

namespace {

// The options file is shared by the app and the plug-ins, each with its own
// cache. Readers keep their cache as long as they like, so no lock can span
// the time from globalOptions() to synchronizeOptions(): it would stall every
// other program until this one synchronized. Instead the cache remembers what
// the file held when it was read, and synchronizeOptions() takes the lock
// beside the file, reads the file afresh, applies only this process's changes
// to it and writes the result before it lets go. Changes of two programs to
// different keys (also different keys of one nested dictionary) both
// survive; a value both changed keeps the one synchronized last. Where that
// is not enough (the change notices, whose flags must never be lowered over
// a save announced meanwhile), updateOptions() edits the file's current
// content under the lock. globalOptions() holds the same lock while it
// reads, so writing an empty file in place of a missing one cannot replace
// what another program has just written.
struct OptionsCache {
    fs::path file;               // where it was read from; written back there
    plist::Dictionary asRead;    // the file's content when it was read
    plist::Dictionary options;   // what callers read and change
};

std::optional<OptionsCache>& optionsCache() {
    static std::optional<OptionsCache> cache;
    return cache;
}

std::string& lastOptionsError() {
    static std::string error;
    return error;
}

fs::path optionsFile() { return TAVFile::pathToGroupsFile(TAVFile::kOptionsFileName, TAVFile::kProductFolder); }

fs::path lockFileFor(const fs::path& file) { return files::FileLock::beside(file); }

std::optional<plist::Dictionary> readOptions(const fs::path& file) {
    auto value = plist::readFile(file);
    if (!value || !value->isDictionary()) return std::nullopt;
    return std::move(*value->dictionary());
}

fs::path appendRelative(fs::path base, std::string_view part) {
    if (!part.empty()) base /= fs::path(part).relative_path();
    return base;
}

bool nothingAt(const fs::path& path) {
    std::error_code ignored;
    return fs::symlink_status(path, ignored).type() == fs::file_type::not_found;
}

// The file's content now, with this process's unsynchronized changes applied.
// Called under the lock.
plist::Dictionary currentWithPendingChanges(const fs::path& file, const std::optional<OptionsCache>& cache) {
    const bool pending = cache && cache->options != cache->asRead;
    // A file that has become unreadable holds nothing to keep; what this
    // process read stands in for it.
    auto fallback = !pending || nothingAt(file) ? plist::Dictionary{} : cache->asRead;
    auto current = readOptions(file).value_or(std::move(fallback));
    if (!pending) return current;
    return plist::mergeChanges(cache->asRead, cache->options, std::move(current));
}

bool writeOptions(const fs::path& file, const plist::Dictionary& options) {
    std::string error;
    if (plist::writeFileAtomic(file, options, &error)) return true;
    lastOptionsError() = error.empty() ? "cannot write " + file.string() : error;
    return false;
}

bool sameFile(const fs::path& a, const fs::path& b) {
    std::error_code ignored;
    return fs::equivalent(a, b, ignored);
}

bool moveItem(const fs::path& from, const fs::path& to) {
    std::error_code error;
    fs::rename(from, to, error);
    if (error != std::errc::cross_device_link) return !error;
    // rename cannot cross file systems: copy, then remove the original.
    return TAVFile::copyFile(from, to) && TAVFile::deleteFile(from);
}

Random& fileNameGenerator() {
    static Random generator([] {
        std::random_device device;
        return (uint64_t(device()) << 32 | device()) ^ hosttime::now();
    }());
    return generator;
}

}  // namespace

plist::Dictionary& TAVFile::globalOptions() {
    auto& cache = optionsCache();
    if (cache) return cache->options;
    fs::path file = optionsFile();
    checkFolderAtPath(file.parent_path());
    files::FileLock lock(lockFileFor(file));
    plist::Dictionary content;
    if (auto stored = readOptions(file)) {
        content = std::move(*stored);
    } else if (nothingAt(file)) {
        plist::writeFileAtomic(file, plist::Dictionary{});
    }
    cache = OptionsCache{file, content, content};
    return cache->options;
}

bool TAVFile::synchronizeOptions() {
    auto& cache = optionsCache();
    if (!cache) return true;
    if (cache->options == cache->asRead) {  // nothing changed here: the file stays as it is
        cache.reset();
        return true;
    }
    files::FileLock lock(lockFileFor(cache->file));
    if (!writeOptions(cache->file, currentWithPendingChanges(cache->file, cache))) return false;
    cache.reset();
    return true;
}

bool TAVFile::updateOptions(const std::function<void(plist::Dictionary& options)>& change) {
    auto& cache = optionsCache();
    const fs::path file = cache ? cache->file : optionsFile();
    checkFolderAtPath(file.parent_path());
    files::FileLock lock(lockFileFor(file));
    plist::Dictionary options = currentWithPendingChanges(file, cache);
    const plist::Dictionary before = options;
    change(options);
    // Nothing changed and nothing pending: the file stays as it is.
    const bool pending = cache && cache->options != cache->asRead;
    if ((options != before || pending || nothingAt(file)) && !writeOptions(file, options)) return false;
    cache = OptionsCache{file, options, options};
    return true;
}

const std::string& TAVFile::optionsError() { return lastOptionsError(); }

void TAVFile::purgeOptions() { optionsCache().reset(); }

void TAVFile::deleteGlobalOptions() {
    purgeOptions();
    {
        fs::path file = optionsFile();
        files::FileLock lock(lockFileFor(file));
        deleteFile(file);
    }
    globalOptions();
    purgeOptions();
}

fs::path TAVFile::pathToGroupsFile(std::string_view fileName, std::optional<std::string_view> subFolder) {
    return appendRelative(appendRelative(files::groupContainer(), subFolder.value_or("")), fileName);
}

fs::path TAVFile::pathToDocumentFile(std::string_view fileName) { return pathToDocumentFile(fileName, std::nullopt); }

fs::path TAVFile::pathToDocumentFile(std::string_view fileName, std::optional<std::string_view> subFolder) {
    return appendRelative(appendRelative(files::documentsFolder(), subFolder.value_or("")), fileName);
}

bool TAVFile::checkFolderAtPath(const fs::path& path) {
    if (fileExistsAtPath(path)) return true;
    std::error_code error;
    fs::create_directories(path, error);
    return !error;
}

bool TAVFile::fileExistsAtPath(const fs::path& path) { return !nothingAt(path); }

bool TAVFile::isDirectory(const fs::path& path) {
    std::error_code ignored;
    return fs::is_directory(path, ignored);
}

bool TAVFile::deleteFile(const fs::path& path) {
    if (nothingAt(path)) return true;
    std::error_code error;
    fs::remove_all(path, error);
    return !error;
}

bool TAVFile::deleteDocumentSubfolder(std::string_view subFolder) {
    return !subFolder.empty() && deleteFile(pathToDocumentFile("", subFolder));
}

bool TAVFile::deleteGroupsSubfolder(std::string_view subFolder) {
    return !subFolder.empty() && deleteFile(pathToGroupsFile("", subFolder));
}

bool TAVFile::copyFile(const fs::path& from, const fs::path& to) {
    if (!nothingAt(to)) return false;
    std::error_code error;
    fs::copy(from, to, fs::copy_options::recursive, error);
    if (error) {
        std::error_code ignored;
        fs::remove_all(to, ignored);  // nothing was there before: this is our partial copy
    }
    return !error;
}

bool TAVFile::copyFileWithOverwrite(const fs::path& from, const fs::path& to) {
    if (nothingAt(from)) return false;
    if (sameFile(from, to)) return true;  // removing the destination would remove the source
    return deleteFile(to) && copyFile(from, to);
}

bool TAVFile::moveFileWithOverwrite(const fs::path& from, const fs::path& to) {
    if (nothingAt(from)) return false;
    if (sameFile(from, to)) return true;
    return deleteFile(to) && moveItem(from, to);
}

fs::path TAVFile::randomFileNameInFolder(const fs::path& folder, std::string_view extension) {
    Random& random = fileNameGenerator();
    std::string digits;
    auto appendDigit = [&] { digits += char('0' + random.uniform(10)); };
    for (int i = 0; i < 9; ++i) appendDigit();
    for (;;) {
        appendDigit();
        std::string name = extension.empty() ? digits : digits + "." + std::string(extension);
        fs::path candidate = folder / name;
        if (nothingAt(candidate)) return candidate;
    }
}

void TAVFile::seedFileNamesForTesting(uint64_t seed) { fileNameGenerator().seed(seed); }

}  // namespace tonvaro
