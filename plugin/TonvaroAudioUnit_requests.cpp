// The engine's main-thread requests in a host: carried out by the panel's
// frame loop while the panel is shown, else by the host's worker thread.
#include "plugin/TonvaroAudioUnit.h"

namespace tonvaro {

bool TonvaroAudioUnit::hasDeferredWork() const { return kernel_->hasPanelRequests(); }

void TonvaroAudioUnit::performDeferredWork() {
    std::lock_guard lock(engineWorkMutex_);
    // The panel's operations belong to the main thread: its frame loop takes them.
    if (mainlayer_.load(std::memory_order_acquire)) return;
    kernel_->drainPanelRequests(nullptr);
}

void TonvaroAudioUnit::performPostedRequests() {
    std::lock_guard lock(engineWorkMutex_);
    kernel_->drainPanelRequests(mainlayer_.load(std::memory_order_acquire));
}

void TonvaroAudioUnit::setMainlayer(UnitPanel* panel) {
    std::lock_guard lock(engineWorkMutex_);
    mainlayer_.store(panel, std::memory_order_release);
}

}  // namespace tonvaro
