#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

namespace tonvaro {

// What the caller of an export gives it and reads back: a cancel request
// (from any thread; the render looks at it before every block), the progress
// (0 to 1) and the status line, both reported from the export's thread, and
// the panel's steps that the export waits for or asks for. An empty hook
// leaves the step to the export, which then works on the engine directly.
struct ExportControl {
    std::atomic<bool> cancelRequested{false};
    std::function<void(float progress)> onProgress;
    // The overlay's status text; null when the overlay goes.
    std::function<void(const char* status)> onStatus;

    // Stops the transport (the panel's stop button), waiting until done.
    std::function<void()> stopTransport;
    // Opens a pattern or song position and waits until it is loaded.
    std::function<void(int32_t code)> openPattern;
    // Reopens the pattern that was current before the export, not waiting.
    std::function<void(int32_t code)> reopenPattern;

    void cancel() { cancelRequested.store(true, std::memory_order_relaxed); }
    bool cancelled() const { return cancelRequested.load(std::memory_order_relaxed); }
    void progress(float value) const {
        if (onProgress) onProgress(value);
    }
    void status(const char* text) const {
        if (onStatus) onStatus(text);
    }
};

}  // namespace tonvaro
