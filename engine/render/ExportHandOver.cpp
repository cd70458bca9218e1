#include "engine/render/ExportHandOver.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/core/QBDSP.h"

namespace tonvaro::exporthandover {

namespace {

// Both flags are sequentially consistent: the audio thread raises
// `liveBlock` and then reads `exportClaim`, the export raises `exportClaim`
// and then reads `liveBlock`, so at least one of them sees the other's flag
// and the two never render the engine at once.
std::atomic<bool> exportClaim{false};
std::atomic<bool> liveBlock{false};

}  // namespace

bool beginLiveBlock() {
    liveBlock.store(true, std::memory_order_seq_cst);
    if (!exportClaim.load(std::memory_order_seq_cst) && exportingAudio == 0) return true;
    liveBlock.store(false, std::memory_order_seq_cst);
    return false;
}

void endLiveBlock() { liveBlock.store(false, std::memory_order_seq_cst); }

void takeEngineForExport() {
    exportClaim.store(true, std::memory_order_seq_cst);
    exportingAudio = 1;
    while (liveBlock.load(std::memory_order_seq_cst)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void releaseEngineFromExport() {
    exportingAudio = 0;
    exportClaim.store(false, std::memory_order_seq_cst);
}

}  // namespace tonvaro::exporthandover
