#pragma once

#include <cstdint>

#include <lv2/atom/atom.h>

#include "platform/rt.h"
#include "platform/unit/HostBlocks.h"
#include "plugin/lv2/Lv2Urids.h"

namespace tonvaro::lv2 {

// The host's transport as its time:Position objects describe it, moved on
// by the frames rendered between them, answered to the unit through its
// musical context and transport state blocks. Until the host sends a
// position, both blocks report that the host has none.
class HostTimePosition {
public:
    HostTimePosition(const Lv2Urids& urids, double sampleRate) : urids_(urids), sampleRate_(sampleRate) {}

    // Whether the atom is a time:Position object.
    TONVARO_RT bool isPosition(const LV2_Atom& atom) const;
    // Reads a time:Position object; other atoms are ignored.
    TONVARO_RT void read(const LV2_Atom& atom);
    // The span just rendered moves the position on.
    TONVARO_RT void advance(uint32_t frames);

    // Blocks calling back into this object; it must outlive them.
    MusicalContextBlock musicalContextBlock();
    TransportStateBlock transportStateBlock();

    bool known() const { return known_; }
    bool moving() const { return speed_ != 0.0; }
    double quarterTempo() const { return tempo_ * 4.0 / beatUnit_; }
    double quarterBeat() const { return (bar_ * beatsPerBar_ + barBeat_) * 4.0 / beatUnit_; }

private:
    TONVARO_RT bool musicalContext(double* tempo, double* numerator, long* denominator, double* beat,
                                   long* toNextBeat, double* downbeat) const;
    TONVARO_RT bool transportState(uint32_t* flags, double* samplePosition, double* cycleStart, double* cycleEnd);
    TONVARO_RT void keepSane();
    TONVARO_RT void placeAtFrame();

    const Lv2Urids& urids_;
    double sampleRate_;
    bool known_ = false;
    bool changed_ = false;
    double tempo_ = 120.0;  // beats of beatUnit_ per minute
    double beatsPerBar_ = 4.0;
    double beatUnit_ = 4.0;
    double bar_ = 0.0;
    double barBeat_ = 0.0;
    double speed_ = 0.0;
    double frame_ = 0.0;
};

}  // namespace tonvaro::lv2
