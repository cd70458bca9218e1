#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <string>
#include <thread>

#include "platform/rt.h"

namespace tonvaro::audio {

// Whether a JACK client that was just activated is really run by the server.
// A client activated while another one leaves the server (a port lister
// that opens, lists and closes, over and over) can miss the leaving client's
// wake-up: it looks active and its ports take connections, but the server
// never runs its process callback. Its owner waits here for the first cycle
// after activation and opens the client anew when none comes.
class JackFirstCycle {
public:
    // Before activation.
    void reset() noexcept { cycles_.store(0, std::memory_order_relaxed); }
    // The process callback, first thing in every cycle.
    TONVARO_RT void mark() noexcept { cycles_.fetch_add(1, std::memory_order_release); }
    // Whether a cycle ran within the limit (some periods of the slowest
    // server settings, with room for a loaded machine).
    bool wait(std::chrono::milliseconds limit = std::chrono::seconds(2)) const {
        const auto giveUp = std::chrono::steady_clock::now() + limit;
        while (cycles_.load(std::memory_order_acquire) == 0) {
            if (std::chrono::steady_clock::now() >= giveUp) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // How often an owner opens a client that never ran before it gives up.
    static constexpr int kAttempts = 5;

    // Says that a client was opened anew, for whoever reads the log.
    static void reportNeverRan(const std::string& client) {
        std::cerr << "tonvaro: the JACK server never ran the client \"" << client << "\"; it is opened again\n";
    }

private:
    std::atomic<uint64_t> cycles_{0};
};

}  // namespace tonvaro::audio
