// Archive extraction: the whole central directory is checked against the
// limits and the name rules first, then the entries are written one by one
// with their real lengths counted, so a lying size cannot run past a limit.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>

#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/zip/EntryName.h"
#include "platform/zip/Zip.h"

namespace tonvaro::zip {

namespace fs = std::filesystem;

namespace {

constexpr uLong kMaxNameBytes = 4096;
constexpr int kUnixHost = 3;

struct Entry {
    fs::path path;
    bool isFolder = false;
    uint64_t declaredBytes = 0;
};

struct UnzCloser {
    void operator()(void* archive) const { unzClose(archive); }
};
using Archive = std::unique_ptr<void, UnzCloser>;

bool fail(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return false;
}

bool isLinkEntry(const unz_file_info64& info) {
    return int(info.version >> 8) == kUnixHost && S_ISLNK(mode_t(info.external_fa >> 16));
}

// The entry under the archive's cursor, or a reason to refuse the archive.
std::optional<Entry> readEntry(unzFile archive, const UnzipLimits& limits, std::string* error) {
    unz_file_info64 info{};
    std::vector<char> name(kMaxNameBytes + 1, '\0');
    if (unzGetCurrentFileInfo64(archive, &info, name.data(), kMaxNameBytes, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.size_filename > kMaxNameBytes) {
        fail(error, "unreadable entry");
        return std::nullopt;
    }
    const std::string_view text(name.data(), info.size_filename);
    const std::optional<fs::path> path = safeEntryPath(text);
    if (!path) fail(error, "entry name leaves the folder: " + std::string(text));
    else if (isLinkEntry(info)) fail(error, "entry is a link: " + std::string(text));
    else if (info.flag & 1) fail(error, "entry is encrypted: " + std::string(text));
    else if (info.uncompressed_size > limits.maxEntryBytes)
        fail(error, "entry larger than " + std::to_string(limits.maxEntryBytes) + " bytes: " + std::string(text));
    else return Entry{*path, text.ends_with('/'), info.uncompressed_size};
    return std::nullopt;
}

std::optional<std::vector<Entry>> checkedEntries(unzFile archive, const UnzipLimits& limits, std::string* error) {
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(archive, &global) != UNZ_OK) return fail(error, "unreadable archive"), std::nullopt;
    const std::string tooMany = "more than " + std::to_string(limits.maxEntries) + " entries";
    if (global.number_entry > limits.maxEntries) return fail(error, tooMany), std::nullopt;
    std::vector<Entry> entries;
    uint64_t total = 0;
    for (int status = unzGoToFirstFile(archive); status != UNZ_END_OF_LIST_OF_FILE; status = unzGoToNextFile(archive)) {
        if (status != UNZ_OK) return fail(error, "damaged archive directory"), std::nullopt;
        if (entries.size() >= limits.maxEntries) return fail(error, tooMany), std::nullopt;
        std::optional<Entry> entry = readEntry(archive, limits, error);
        if (!entry) return std::nullopt;
        total += entry->declaredBytes;
        if (total > limits.maxTotalBytes)
            return fail(error, "contents larger than " + std::to_string(limits.maxTotalBytes) + " bytes"), std::nullopt;
        entries.push_back(std::move(*entry));
    }
    return entries;
}

// Tracks what one extraction created, to remove it again on failure.
class Extraction {
public:
    explicit Extraction(fs::path folder) : folder_(std::move(folder)) {}

    bool makeFolder(const fs::path& relative) {
        fs::path current = folder_;
        for (const fs::path& part : relative) {
            current /= part;
            std::error_code ec;
            const fs::file_status status = fs::symlink_status(current, ec);
            if (fs::is_directory(status)) continue;
            if (fs::exists(status) || !fs::create_directory(current, ec) || ec) return false;
            created_.push_back(current);
        }
        return true;
    }

    // A new file; never follows a link and never replaces anything.
    int createFile(const fs::path& relative) {
        if (relative.has_parent_path() && !makeFolder(relative.parent_path())) return -1;
        const fs::path path = folder_ / relative;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) created_.push_back(path);
        return fd;
    }

    void undo() {
        std::error_code ec;
        for (auto it = created_.rbegin(); it != created_.rend(); ++it) fs::remove_all(*it, ec);
        if (createdRoot_) fs::remove(folder_, ec);
    }

    bool prepareRoot() {
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(folder_, ec);
        if (fs::is_directory(status)) return true;
        if (fs::exists(status)) return false;
        createdRoot_ = fs::create_directories(folder_, ec) && !ec;
        return createdRoot_;
    }

private:
    fs::path folder_;
    std::vector<fs::path> created_;
    bool createdRoot_ = false;
};

bool writeAll(int fd, const char* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t written = ::write(fd, bytes, count);
        if (written <= 0) return false;
        bytes += written;
        count -= std::size_t(written);
    }
    return true;
}

// Copies the current entry's data, refusing more bytes than it declared.
bool copyEntryData(unzFile archive, int fd, const Entry& entry) {
    if (unzOpenCurrentFile(archive) != UNZ_OK) return false;
    std::vector<char> buffer(1 << 16);
    uint64_t copied = 0;
    int count = 0;
    bool ok = true;
    while (ok && (count = unzReadCurrentFile(archive, buffer.data(), unsigned(buffer.size()))) > 0) {
        copied += uint64_t(count);
        ok = copied <= entry.declaredBytes && writeAll(fd, buffer.data(), std::size_t(count));
    }
    // unzCloseCurrentFile checks the CRC once the data was read to its end.
    const bool closed = unzCloseCurrentFile(archive) == UNZ_OK;
    return ok && count == 0 && copied == entry.declaredBytes && closed;
}

bool extractEntry(unzFile archive, const Entry& entry, Extraction& extraction) {
    if (entry.isFolder) return extraction.makeFolder(entry.path);
    const int fd = extraction.createFile(entry.path);
    if (fd < 0) return false;
    const bool copied = copyEntryData(archive, fd, entry);
    return ::close(fd) == 0 && copied;
}

}  // namespace

bool unzipInto(const fs::path& archivePath, const fs::path& folder, const UnzipLimits& limits, std::string* error) {
    Archive archive(unzOpen64(archivePath.c_str()));
    if (!archive) return fail(error, "not a readable archive: " + archivePath.string());
    const std::optional<std::vector<Entry>> entries = checkedEntries(archive.get(), limits, error);
    if (!entries) return false;

    Extraction extraction(folder);
    if (!extraction.prepareRoot()) return fail(error, "cannot create " + folder.string());
    std::size_t index = 0;
    for (int status = unzGoToFirstFile(archive.get()); status == UNZ_OK && index < entries->size();
         status = unzGoToNextFile(archive.get()), ++index) {
        if (!extractEntry(archive.get(), (*entries)[index], extraction)) {
            extraction.undo();
            return fail(error, "cannot extract " + (*entries)[index].path.generic_string());
        }
    }
    if (index != entries->size()) {
        extraction.undo();
        return fail(error, "damaged archive");
    }
    return true;
}

}  // namespace tonvaro::zip
