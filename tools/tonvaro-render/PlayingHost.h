#pragma once

#include <cstdint>

namespace tonvaro {

class QBDSP;

// A host whose transport plays from beat 0 at a fixed tempo and meter, as a
// sequencer does when it exports a song: it hands the engine a musical
// context and a transport state, and its clock moves with the rendered frames.
class PlayingHost {
public:
    PlayingHost(double sampleRate, double tempo, int beatsPerBar);

    // Installs this host's musical context and transport state blocks (and no
    // MIDI output) on the engine. The host must outlive the engine's renders.
    void attach(QBDSP& engine);

    // Moves the clock on after a span of `frames` frames.
    void advance(uint32_t frames);

    int64_t sampleTime() const { return sampleTime_; }

private:
    double framesPerBeat() const { return 60.0 * sampleRate_ / tempo_; }
    long framesToNextBeat() const;

    double sampleRate_;
    double tempo_;
    int beatsPerBar_;
    int64_t sampleTime_ = 0;
    double beatPosition_ = 0;
    double samplePosition_ = 0;
    uint32_t transportFlags_;
};

}  // namespace tonvaro
