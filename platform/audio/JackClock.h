#pragma once

#include <jack/jack.h>

#include <cstdint>

#include "platform/audio/JackRealtimeCalls.h"
#include "platform/rt.h"
#include "platform/time/HostTime.h"

namespace tonvaro::audio {

// JACK's own clock (microseconds) is not the host clock: the server may read
// the raw monotonic clock, which the system's time corrections never slew,
// and after days of uptime the two lie seconds apart. Every time JACK gives
// (a cycle's start, an event's frame) is moved onto the host clock, the one
// MIDI stamps and audio blocks share, through both clocks read together.
class JackClock {
public:
    // Both clocks now; a reading serves the whole cycle it was taken in.
    TONVARO_RT static JackClock now() {
        JackClock clock;
        clock.hostNow_ = int64_t(hosttime::now());
        clock.jackNow_ = int64_t(jack_get_time());
        return clock;
    }

    // The host time of a JACK time.
    TONVARO_RT int64_t hostTime(jack_time_t jackTime) const {
        return hostNow_ + (int64_t(jackTime) - jackNow_) * 1000;
    }

    // Host clock minus JACK's clock, in host ticks.
    TONVARO_RT int64_t offset() const { return hostNow_ - jackNow_ * 1000; }

private:
    int64_t hostNow_ = 0;
    int64_t jackNow_ = 0;
};

}  // namespace tonvaro::audio
