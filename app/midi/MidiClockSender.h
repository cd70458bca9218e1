#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/rt.h"

namespace tonvaro {

// Turns the app's timeline into MIDI clock for the devices that follow it:
// 24 clocks a beat on the beat grid, each stamped with the host time at which
// its beat passes; start when the transport starts from the top (the clock
// after it is beat 0), song position and continue when it starts or jumps
// elsewhere, stop when it stops. The clock runs while the transport is
// stopped, too, so that followers know the tempo beforehand. Render thread only.
class MidiClockSender {
public:
    static constexpr int kClocksPerBeat = 24;
    static constexpr size_t kMaxMessages = 128;  // clocks in a span at 999 BPM, with room

    struct Message {
        uint8_t bytes[3];
        uint8_t length;
        uint64_t hostTime;
    };
    struct Messages {
        std::array<Message, kMaxMessages> items{};
        size_t count = 0;
    };
    // One rendered span: its beats, whether the transport runs in it, and the
    // host times of its first frame and of the frame after its last.
    struct Span {
        double beginBeat, endBeat;
        bool running;
        uint64_t beginTime, endTime;
    };

    // The messages the span sends, in time order.
    TONVARO_RT void span(const Span& span, Messages& out);
    // Forgets the timeline: the next span starts the grid afresh (after an
    // export, or while the app followed another clock).
    TONVARO_RT void reset() { known_ = false; }

private:
    TONVARO_RT void locate(const Span& span, Messages& out);
    TONVARO_RT static void add(Messages& out, uint64_t time, uint8_t status, int length = 1, uint8_t data1 = 0,
                               uint8_t data2 = 0);

    bool known_ = false, running_ = false;
    double lastEnd_ = 0;
    int64_t nextClock_ = 0;  // the next clock's index on the grid (beat × 24)
};

}  // namespace tonvaro
