/*
 * Merges a new mute or solo request into the engine's single muteCommand word, or replaces what is
 * pending there when the kinds differ.
 */
#include "panel/MuteCommand.h"

#include "engine/core/QBDSP.h"

namespace tonvaro {

namespace {

using namespace mutecommand;

// Rewrites the pending command as `next(pending)` until no render block took
// or changed it in between.
template <class Next>
void updateCommand(QBDSP& e, Next next) {
    int32_t pending = e.muteCommand;
    // `next` may run several times, so it must depend on nothing but its argument and its captured
    // values.
    while (!e.muteCommand.compareExchange(pending, int32_t(next(uint32_t(pending))))) {
    }
}

}  // namespace

void queueMuteToggle(QBDSP& e, uint32_t parts) {
    updateCommand(e, [parts](uint32_t pending) {
        // An idle command of 0 reads as a mute toggle without parts. XOR lets a second tap cancel
        // the first: 0b0101 with 0b0100 leaves 0b0001.
        const uint32_t kept = kindOf(pending) == kToggleMute ? partsOf(pending) : 0;
        return make(kToggleMute, kept ^ parts);
    });
}

void queueSoloToggle(QBDSP& e, int32_t part) {
    updateCommand(e, [part](uint32_t pending) {
        const uint32_t kept = kindOf(pending) == kToggleSolo ? partsOf(pending) : 0;
        return make(kToggleSolo, kept ^ (1u << part));
    });
}

void queueSoloAlone(QBDSP& e, int32_t part) {
    updateCommand(e, [part](uint32_t) { return make(kSoloAlone, 1u << part); });
}

void queueUnsolo(QBDSP& e, uint32_t parts) {
    // Sent as a toggle, so `parts` must name parts that are soloed now.
    updateCommand(e, [parts](uint32_t) { return make(kToggleSolo, parts); });
}

uint32_t pendingMuteParts(const QBDSP& e) { return partsOf(uint32_t(int32_t(e.muteCommand))); }

}  // namespace tonvaro
