#include "platform/files/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <string>

namespace tonvaro::files {

// One per lock file in this process: flock is held per open file, so two
// descriptors of one process on the same file would shut each other out,
// and a thread taking the lock again would wait for itself.
struct FileLock::Holder {
    std::recursive_mutex inProcess;
    int depth = 0;  // nested FileLock objects of the holding thread
    int fd = -1;    // the flock's descriptor while depth > 0
};

namespace {

std::shared_ptr<FileLock::Holder> holderFor(const std::filesystem::path& lockFile) {
    static std::mutex registryMutex;
    static std::map<std::string, std::shared_ptr<FileLock::Holder>> registry;
    std::error_code ignored;
    const std::string key = std::filesystem::absolute(lockFile, ignored).lexically_normal().string();
    std::lock_guard guard(registryMutex);
    auto& holder = registry[key];
    if (!holder) holder = std::make_shared<FileLock::Holder>();
    return holder;
}

int lockAcrossPrograms(const std::filesystem::path& lockFile) {
    int fd = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    int result;
    do {
        result = flock(fd, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

FileLock::FileLock(const std::filesystem::path& lockFile) : holder_(holderFor(lockFile)) {
    holder_->inProcess.lock();
    if (holder_->depth++ == 0) holder_->fd = lockAcrossPrograms(lockFile);
}

FileLock::~FileLock() {
    if (--holder_->depth == 0 && holder_->fd >= 0) {
        // Closing the only descriptor of the open file releases the lock.
        close(holder_->fd);
        holder_->fd = -1;
    }
    holder_->inProcess.unlock();
}

bool FileLock::held() const { return holder_->fd >= 0; }

std::filesystem::path FileLock::beside(const std::filesystem::path& file) {
    std::filesystem::path lock = file;
    lock += ".lock";
    return lock;
}

}  // namespace tonvaro::files
