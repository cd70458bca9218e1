/*
 * Writes a whole file through a temporary one that takes the target's place in a single rename.
 * The order of steps in writeOrExplain matters: content, permissions and flush come before the
 * rename, the folder's flush after it. Helpers return a reason built from errno right after the
 * failing call, and writeBytesAtomic puts the path in front.
 */
#include "platform/plist/AtomicWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tonvaro::plist {

namespace {

std::string systemError(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

bool writeAll(int fd, std::span<const uint8_t> bytes, std::string& error) {
    while (!bytes.empty()) {
        ssize_t n = write(fd, bytes.data(), bytes.size());
        // A signal arrived before anything was written, so the same bytes are tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = systemError("cannot write");
            return false;
        }
        // write may take fewer bytes than asked: if it takes 4 of 10, the next round starts at the
        // fifth.
        bytes = bytes.subspan(std::size_t(n));
    }
    return true;
}

// A replaced file keeps its permissions; a new one is readable by all.
mode_t modeFor(const std::filesystem::path& target) {
    struct stat info {};
    // The mask drops the file type and keeps the permission bits: 0100640 gives 0640.
    if (stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return info.st_mode & 07777;
    return 0644;
}

bool fillTemporaryFile(int fd, const std::filesystem::path& target, std::span<const uint8_t> bytes,
                       std::string& error) {
    if (!writeAll(fd, bytes, error)) return false;
    // mkostemp creates the file readable by its owner alone. fchmod ignores the umask, so the mode
    // is set exactly.
    if (fchmod(fd, modeFor(target)) != 0) {
        error = systemError("cannot set permissions");
        return false;
    }
    // Without this flush a crash after the rename could leave the new name on incomplete content.
    if (fsync(fd) != 0) {
        error = systemError("cannot flush");
        return false;
    }
    return true;
}

// Best effort: the new file is already in place, and some file systems
// cannot flush a folder; the write counts as done either way.
void flushFolder(const std::filesystem::path& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

bool writeOrExplain(const std::filesystem::path& path, std::span<const uint8_t> bytes, std::string& error) {
    if (!path.has_filename()) {
        error = "no file name";
        return false;
    }
    // A bare "a.plist" has no parent and uses the current folder. Staying in the target's folder
    // matters because rename cannot cross file systems.
    std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    std::string temporary = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    // mkostemp replaces the X's inside the string, so from here on it holds the real name for
    // rename and unlink.
    int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        error = systemError("cannot create a temporary file");
        return false;
    }
    bool ok = fillTemporaryFile(fd, path, bytes, error);
    // The descriptor is closed even after a failure, but the first error is the one kept.
    if (close(fd) != 0 && ok) {
        error = systemError("cannot close");
        ok = false;
    }
    if (ok && rename(temporary.c_str(), path.c_str()) != 0) {
        error = systemError("cannot replace");
        ok = false;
    }
    if (!ok) {
        unlink(temporary.c_str());
        return false;
    }
    flushFolder(folder);
    return true;
}

}  // namespace

bool writeBytesAtomic(const std::filesystem::path& path, std::span<const uint8_t> bytes, std::string* error) {
    std::string reason;
    if (writeOrExplain(path, bytes, reason)) return true;
    if (error) *error = path.string() + ": " + reason;
    return false;
}

}  // namespace tonvaro::plist
