#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "app/engine/AppMidiOutput.h"

namespace tonvaro::test {

// A MIDI output that records what the engine sends, in room reserved
// beforehand, so that the render thread neither allocates nor waits.
class RecordingMidiOutput : public AppMidiOutput {
public:
    struct Message {
        std::array<uint8_t, 3> bytes{};
        uint64_t hostTime = 0;
    };

    bool connected = false;

    bool destinationConnected() const override { return connected; }
    void send(const uint8_t* bytes, uint32_t length, uint64_t hostTime) override {
        const size_t n = count_.load(std::memory_order_relaxed);
        if (n >= messages_.size()) return;
        Message& m = messages_[n];
        for (uint32_t i = 0; i < length && i < 3; ++i) m.bytes[i] = bytes[i];
        m.hostTime = hostTime;
        count_.store(n + 1, std::memory_order_release);
    }

    std::vector<Message> messages() const {
        return {messages_.begin(), messages_.begin() + long(count_.load(std::memory_order_acquire))};
    }
    void clear() { count_ = 0; }

private:
    std::array<Message, 4096> messages_{};
    std::atomic<size_t> count_{0};
};

}  // namespace tonvaro::test
