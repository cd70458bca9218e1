#include "platform/ui/MainThreadQueue.h"

namespace tonvaro::ui {

void MainThreadQueue::post(std::function<void()> task) {
    if (!task) return;
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
}

std::size_t MainThreadQueue::drain() {
    std::vector<std::function<void()>> due;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        due.swap(tasks_);
    }
    // A task may post further tasks; they run at the next drain.
    for (auto& task : due) task();
    return due.size();
}

MainThreadQueue& MainThreadQueue::shared() {
    static MainThreadQueue queue;
    return queue;
}

}  // namespace tonvaro::ui
