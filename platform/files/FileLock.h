#pragma once

#include <filesystem>
#include <memory>

namespace tonvaro::files {

// An exclusive advisory lock (flock) on a lock file, held for the object's
// lifetime; it serialises programs that agree to take it before they touch a
// shared file, from the read of that file to its atomic write. The lock file
// is created when missing and never removed, since removing it would let two
// programs lock two different files. Construction waits while another
// program, or another thread of this one, holds the lock. The thread that
// holds it may take it again (a read-modify-write step may call another):
// only the outermost object takes and releases the flock. When the lock
// file cannot be opened (for instance a read-only folder) the object holds
// nothing across programs; the caller goes on, as writes in such a folder
// fail anyway.
class FileLock {
public:
    explicit FileLock(const std::filesystem::path& lockFile);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const;

    // The lock file beside a shared file: its name with ".lock" appended.
    static std::filesystem::path beside(const std::filesystem::path& file);

    struct Holder;

private:
    std::shared_ptr<Holder> holder_;
};

}  // namespace tonvaro::files
