#pragma once

#include <filesystem>

namespace tonvaro::files {

// An exclusive advisory lock (flock) on a lock file, held for the object's
// lifetime; it serialises programs that agree to take it before they touch a
// shared file. The lock file is created when missing and never removed, since
// removing it would let two programs lock two different files. Construction
// waits while another program holds the lock. When the lock file cannot be
// opened (for instance a read-only folder) the object holds nothing; the
// caller goes on unlocked, as writes in such a folder fail anyway.
class FileLock {
public:
    explicit FileLock(const std::filesystem::path& lockFile);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace tonvaro::files
