// The engine's main-thread requests in a host: carried out by the panel's
// frame loop while the panel is shown, else by the host's worker thread.
#include <chrono>
#include <thread>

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
    mainlayer_.store(panel);
    if (panel) return;
    kernel_->panelShiftHeld = false;
    // A render call that began before the store may still hold the old
    // pointer; one that begins after it reads null. Render calls are
    // bounded, so this wait is short; the limit only guards against a host
    // that stopped mid-call.
    const uint32_t seen = renderPasses_.load();
    if ((seen & 1) == 0) return;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (renderPasses_.load() == seen && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::microseconds(50));
}

}  // namespace tonvaro
