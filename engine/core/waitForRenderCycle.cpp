/*
 * Compares syncro with its value on entry, so a flip in either direction counts; a sleep precedes
 * each check, so a failed wait lasts at least 96 ms.
 */
#include "engine/core/waitForRenderCycle.h"

#include <chrono>
#include <mutex>
#include <thread>

#include "engine/core/QBDSP.h"

namespace tonvaro {

bool waitForRenderCycle(QBDSP& engine) {
    if (!engine.audioPlaying) {
        engine.dequeueMessages();
        return true;
    }
    const bool before = engine.syncro;
    for (int attempt = 0; attempt < 96; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (engine.syncro != before) return true;
    }
    return false;
}

}  // namespace tonvaro
