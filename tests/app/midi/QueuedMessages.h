#pragma once

#include <mutex>
#include <vector>

#include "engine/core/QBDSP.h"

namespace tonvaro::test {

// Takes every message waiting in the engine's queue, in order, without
// carrying them out.
inline std::vector<QMessage> takeQueuedMessages(QBDSP& engine) {
    std::vector<QMessage> taken;
    std::lock_guard lock(engine.msg_queue.dequeueLock());
    while (const QMessage* m = engine.msg_queue.tavDequeue()) taken.push_back(*m);
    return taken;
}

}  // namespace tonvaro::test
