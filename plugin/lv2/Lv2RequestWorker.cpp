#include "plugin/lv2/Lv2RequestWorker.h"

#include <cstdint>
#include <exception>

namespace tonvaro::lv2 {
namespace {

// The one message between the render thread and the worker.
constexpr uint32_t kPerformWork = 1;

}  // namespace

void Lv2RequestWorker::scheduleIfWaiting() {
    if (!available() || scheduled_.load(std::memory_order_acquire) || !unit_.hasDeferredWork()) return;
    // Set first: a host may run the worker and deliver its answer inside schedule_work.
    scheduled_.store(true, std::memory_order_release);
    // The worker extension makes schedule_work the host's call for run().
    if (TONVARO_RT_TRUSTED(schedule_->schedule_work(schedule_->handle, sizeof kPerformWork, &kPerformWork)) !=
        LV2_WORKER_SUCCESS) {
        scheduled_.store(false, std::memory_order_release);
    }
}

LV2_Worker_Status Lv2RequestWorker::work(LV2_Worker_Respond_Function respond, LV2_Worker_Respond_Handle handle) {
    try {
        unit_.performDeferredWork();
    } catch (const std::exception&) {
        // What was left undone stays undone; the requests already taken are gone.
    }
    if (respond && respond(handle, sizeof kPerformWork, &kPerformWork) == LV2_WORKER_SUCCESS) return LV2_WORKER_SUCCESS;
    // No answer will come: the next block may schedule again.
    scheduled_.store(false, std::memory_order_release);
    return LV2_WORKER_SUCCESS;
}

LV2_Worker_Status Lv2RequestWorker::workResponse() {
    scheduled_.store(false, std::memory_order_release);
    return LV2_WORKER_SUCCESS;
}

}  // namespace tonvaro::lv2
