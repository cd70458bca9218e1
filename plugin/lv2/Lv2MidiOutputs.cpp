#include "plugin/lv2/Lv2MidiOutputs.h"

#include <algorithm>
#include <cmath>

#include <lv2/midi/midi.h>

namespace tonvaro::lv2 {

Lv2MidiOutputs::Lv2MidiOutputs(std::size_t ports, const LV2_URID_Map& map)
    : ports_(ports, nullptr), midiEvent_(map.map(map.handle, LV2_MIDI__MidiEvent)) {
    lv2_atom_forge_init(&forge_, const_cast<LV2_URID_Map*>(&map));  // the forge only calls it
}

MidiOutputBlock Lv2MidiOutputs::midiOutputBlock() {
    return [this](int64_t sampleTime, uint8_t cable, int length, const uint8_t* bytes) TONVARO_RT {
        return collect(sampleTime, cable, length, bytes);
    };
}

void Lv2MidiOutputs::beginBlock(double sampleTime, uint32_t frames) {
    blockStart_ = sampleTime;
    blockFrames_ = frames;
    count_ = 0;
}

// A message timed outside the block counts as at its nearest edge.
int Lv2MidiOutputs::collect(int64_t sampleTime, uint8_t cable, int length, const uint8_t* bytes) {
    if (cable >= ports_.size() || length < 1 || length > 3 || !bytes || count_ == kMaxMessages) return 0;
    const double offset = double(sampleTime) - blockStart_;
    const double last = blockFrames_ > 0 ? double(blockFrames_ - 1) : 0.0;
    Message& m = messages_[count_++];
    m.frame = uint32_t(std::clamp(std::floor(offset), 0.0, last));
    m.cable = cable;
    m.size = uint8_t(length);
    std::copy_n(bytes, length, m.bytes);
    return 0;
}

// Insertion sort: stable, so messages of one frame keep the engine's order.
void Lv2MidiOutputs::sortByFrame() {
    for (std::size_t i = 1; i < count_; ++i) {
        const Message m = messages_[i];
        std::size_t j = i;
        for (; j > 0 && messages_[j - 1].frame > m.frame; --j) messages_[j] = messages_[j - 1];
        messages_[j] = m;
    }
}

void Lv2MidiOutputs::endBlock() {
    sortByFrame();
    for (std::size_t index = 0; index < ports_.size(); ++index) writePort(index);
    count_ = 0;
}

// The host gives the port's capacity as the size of its atom body.
void Lv2MidiOutputs::writePort(std::size_t index) {
    LV2_Atom_Sequence* port = ports_[index];
    if (!port) return;
    const uint32_t capacity = port->atom.size;
    // With a buffer and no sink the forge only writes into the buffer: the
    // sink it would call otherwise is what the compiler's check cannot follow.
    lv2_atom_forge_set_buffer(&forge_, reinterpret_cast<uint8_t*>(port), sizeof(LV2_Atom) + capacity);
    LV2_Atom_Forge_Frame frame;
    if (!TONVARO_RT_TRUSTED(lv2_atom_forge_sequence_head(&forge_, &frame, 0))) return;
    for (std::size_t i = 0; i < count_; ++i) {
        const Message& m = messages_[i];
        if (m.cable != index) continue;
        // Only whole events: a full buffer drops the rest of the block's messages.
        const uint32_t needed = sizeof(LV2_Atom_Event) + lv2_atom_pad_size(m.size);
        if (forge_.size - forge_.offset < needed) break;
        TONVARO_RT_TRUSTED(lv2_atom_forge_frame_time(&forge_, m.frame));
        TONVARO_RT_TRUSTED(lv2_atom_forge_atom(&forge_, m.size, midiEvent_));
        TONVARO_RT_TRUSTED(lv2_atom_forge_write(&forge_, m.bytes, m.size));
    }
    lv2_atom_forge_pop(&forge_, &frame);
}

}  // namespace tonvaro::lv2
