#include "app/ui/dialogs/ExportJob.h"

#include <utility>

namespace tonvaro {

ExportJob::ExportJob(Work work) {
    control_.onProgress = [this](float value) {
        progress_.store(value, std::memory_order_relaxed);
        if (cancelWanted_.load(std::memory_order_relaxed)) control_.cancel();
    };
    control_.onStatus = [this](const char* text) { status_.store(text, std::memory_order_relaxed); };
    thread_ = std::thread([this, work = std::move(work)] {
        result_ = work(control_);
        finished_.store(true, std::memory_order_release);
    });
}

void ExportJob::cancel() {
    cancelWanted_.store(true, std::memory_order_relaxed);
    control_.cancel();
}

ExportJob::~ExportJob() {
    if (!thread_.joinable()) return;
    cancel();
    thread_.join();
}

ExportResult ExportJob::takeResult() {
    if (thread_.joinable()) thread_.join();
    ExportResult result = result_ ? std::move(*result_) : ExportResult{};
    result_.reset();
    return result;
}

}  // namespace tonvaro
