#include "engine/core/loadGroove.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "engine/core/QBDSP.h"

namespace tonvaro {

namespace {

constexpr size_t kDivisionAt = 12;
constexpr size_t kTrackAt = 14;
constexpr size_t kEventsAt = 22;
constexpr int kRowLength = static_cast<int>(std::size(QBDSP::grooves_t[0]));

}  // namespace

void loadGroove(std::span<const uint8_t> data, int index) {
    if (index < 0 || index >= static_cast<int>(std::size(QBDSP::grooves_t))) return;
    if (data.size() < kEventsAt) return;
    if (std::memcmp(data.data(), "MThd", 4) != 0 || std::memcmp(data.data() + kTrackAt, "MTrk", 4) != 0) return;
    const int division = (data[kDivisionAt] << 8) | data[kDivisionAt + 1];
    if (division == 0) return;
    // Ticks per 16th step; in floating point, so that a division below 4 does
    // not become a division by zero (for the divisions real files use, the
    // multiples of 4, it equals the integer quotient).
    const double ticksPerStep = division / 4.0;

    float* timing = QBDSP::grooves_t[index];
    float* velocity = QBDSP::grooves_v[index];
    int64_t ticks = 0;
    int notes = 0;
    // Each event starts with its one-byte delta time at `at`; an event whose
    // bytes run past the end of the data is not read.
    size_t at = kEventsAt;
    while (notes < kRowLength && at + 1 < data.size()) {
        const uint8_t status = data[at + 1];
        if (status == 0x90) {
            if (at + 3 >= data.size()) break;
            ticks += data[at];
            timing[notes] = static_cast<float>(static_cast<double>(ticks) / ticksPerStep - notes);
            velocity[notes] = data[at + 3] / 127.0f;
            ++notes;
            at += 4;
        } else if (status == 0x80) {
            ticks += data[at];
            at += 4;
        } else if (status == 0xFF) {
            if (at + 2 >= data.size() || data[at + 2] == 0x2F) break;
            if (at + 3 >= data.size()) break;
            ticks += data[at];
            at += size_t(data[at + 3]) + 4;
        } else {
            break;
        }
    }

    if (notes == 16) {
        std::copy_n(timing, 16, timing + 16);
        std::copy_n(velocity, 16, velocity + 16);
    }
    if (notes == 16 || notes == 32) {
        std::copy_n(timing, 32, timing + 32);
        std::copy_n(velocity, 32, velocity + 32);
    }
}

}  // namespace tonvaro
