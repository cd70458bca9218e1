#include "platform/ui/MainThreadQueue.h"

#include <iostream>

namespace tonvaro::ui {

bool MainThreadQueue::post(std::function<void()> task) {
    if (!task) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    if (tasks_.size() >= kCapacity) {
        ++dropped_;
        return false;
    }
    tasks_.push_back(std::move(task));
    return true;
}

std::size_t MainThreadQueue::drain() {
    std::vector<std::function<void()>> due;
    std::size_t dropped = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        due.swap(tasks_);
        std::swap(dropped, dropped_);
    }
    if (dropped > 0)
        std::cerr << "tonvaro: the main thread fell behind; " << dropped << " tasks posted to it were dropped\n";
    // A task may post further tasks; they run at the next drain.
    for (auto& task : due) task();
    return due.size();
}

std::size_t MainThreadQueue::dropped() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return dropped_;
}

MainThreadQueue& MainThreadQueue::shared() {
    static MainThreadQueue queue;
    return queue;
}

}  // namespace tonvaro::ui
