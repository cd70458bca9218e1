#pragma once

#include <cstdint>
#include <optional>

namespace tonvaro {

class QBDSP;

// What the PLAY button asks of the front panel's widgets.
class TransportPlayPanel {
public:
    virtual ~TransportPlayPanel() = default;
    virtual void updateTransportButtons() = 0;
    // The play button lit steady (value 2).
    virtual void lightPlay() = 0;
    virtual void removeLatch() = 0;
    // The RECORD button's action (ends a count-in that a pause interrupts).
    virtual void pressRecord() = 0;

    // Where the app's outside timing differs; the plug-in follows its host
    // and keeps the defaults.
    // Whether a recording started with PLAY counts in by the Metronome
    // setting (not while another app leads the tempo).
    virtual bool countsIn() const { return false; }
    // Whether PLAY on a paused transport starts from the top instead of
    // resuming (another app leads the timeline).
    virtual bool restartsWhenPaused() const { return false; }
    // The beat the transport starts or resumes at, for a shared timeline to
    // stand at.
    virtual void requestBeat(double) {}
};

// The count-in a recording starts with, in beats plus one (0 none): two bars
// with Metronome 3, one bar with Metronome 2.
int32_t countInLength(const QBDSP& engine);

// The PLAY button: starts the sequencer when stopped (from the song
// position's or the loop's first bar), pauses it while playing and resumes
// it when paused. A recording counts in first when the panel asks for it. With SHIFT held outside recording it restarts from the
// top and switches to a queued pattern at once. The start itself is queued
// to the render thread, which owns the clock, the cursors and the counters.
void pressPlay(QBDSP& engine, bool shiftHeld, TransportPlayPanel& panel);

// The record and play lights for a transport state; nothing for states
// that leave the lights as they are.
struct TransportLights {
    int32_t record = 0;
    int32_t play = 0;
    bool playBlinks = false;  // value 0, blink mask 2, blink mode 1
    bool operator==(const TransportLights&) const = default;
};
std::optional<TransportLights> transportLightsFor(int32_t playMode);

}  // namespace tonvaro
