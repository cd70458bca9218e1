#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/urid/urid.h>

#include "platform/rt.h"
#include "platform/unit/RenderEvent.h"

namespace tonvaro::lv2 {

// The MIDI output ports, one per output (cable) of the unit. During a block
// the unit's MIDI output block collects what the engine sends, with its
// sample times; at the block's end each port gets its messages as a
// sequence in frame order. A port the host left unconnected is skipped;
// messages beyond what a block can hold, or a port's buffer, are dropped.
class Lv2MidiOutputs {
public:
    Lv2MidiOutputs(std::size_t ports, const LV2_URID_Map& map);

    void connect(std::size_t index, LV2_Atom_Sequence* port) { ports_[index] = port; }

    // The block the unit calls; it must not outlive this object.
    MidiOutputBlock midiOutputBlock();

    // A block starts at `sampleTime` and runs `frames` frames.
    TONVARO_RT void beginBlock(double sampleTime, uint32_t frames);
    TONVARO_RT void endBlock();

private:
    struct Message {
        uint32_t frame;
        uint8_t cable;
        uint8_t size;
        uint8_t bytes[3];
    };
    static constexpr std::size_t kMaxMessages = 1024;

    TONVARO_RT int collect(int64_t sampleTime, uint8_t cable, int length, const uint8_t* bytes);
    TONVARO_RT void sortByFrame();
    TONVARO_RT void writePort(std::size_t index);

    std::vector<LV2_Atom_Sequence*> ports_;
    LV2_Atom_Forge forge_{};
    uint32_t midiEvent_;
    double blockStart_ = 0;
    uint32_t blockFrames_ = 0;
    std::array<Message, kMaxMessages> messages_{};
    std::size_t count_ = 0;
};

}  // namespace tonvaro::lv2
