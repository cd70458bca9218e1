#pragma once

#include <optional>
#include <string>

namespace tonvaro {

// A pattern archive opened from outside, waiting for the front panel's frame
// loop to import it: the path and the frames left before the first try. A
// newer archive replaces a waiting one. Main thread only.
struct PendingPatternImport {
    static constexpr int kDelayFrames = 10;

    std::optional<std::string> path;
    int delay = 0;

    void set(std::string archive) {
        path = std::move(archive);
        delay = kDelayFrames;
    }

    // The process's one pending import.
    static PendingPatternImport& shared() {
        static PendingPatternImport pending;
        return pending;
    }
};

}  // namespace tonvaro
