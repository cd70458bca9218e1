#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

#include "app/export/AudioExport.h"
#include "app/export/ExportControl.h"

namespace tonvaro {

// One export running on a thread of its own, faster than real time, while
// the main thread keeps drawing: it reports the progress and the status line
// for the overlay, takes a cancel from the overlay, and hands its result back
// once finished. Going away cancels the export and waits for its thread.
class ExportJob {
public:
    using Work = std::function<ExportResult(ExportControl& control)>;

    // Starts `work` on the job's thread at once.
    explicit ExportJob(Work work);
    ~ExportJob();
    ExportJob(const ExportJob&) = delete;
    ExportJob& operator=(const ExportJob&) = delete;

    // Stops the export at its next block. An export clears the cancel when
    // it starts; a cancel asked for before that is given again with its
    // first progress report, so that none is lost.
    void cancel();
    float progress() const { return progress_.load(std::memory_order_relaxed); }
    // The export's status line (its texts are constants), or null between
    // its steps.
    const char* status() const { return status_.load(std::memory_order_relaxed); }
    // True once the export has returned; then takeResult() does not wait.
    bool finished() const { return finished_.load(std::memory_order_acquire); }
    // The export's result; waits for the thread. Once only.
    ExportResult takeResult();

private:
    ExportControl control_;
    std::atomic<bool> cancelWanted_{false};
    std::atomic<float> progress_{0};
    std::atomic<const char*> status_{nullptr};
    std::atomic<bool> finished_{false};
    std::optional<ExportResult> result_;
    std::thread thread_;
};

}  // namespace tonvaro
