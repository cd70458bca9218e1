#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/midi/MidiPorts.h"

class RtMidiIn;

namespace tonvaro::midi {

// One MIDI input: either connected to a source by its display name, or a
// virtual destination of our own that other programs send to. Whole messages
// (system exclusive and real-time bytes included) reach the receiver on the
// MIDI system's thread, stamped with the host time of their arrival.
class MidiInput {
public:
    using Receiver = std::function<void(const uint8_t* bytes, size_t length, uint64_t hostTime)>;

    MidiInput(MidiApi api, std::string clientName, Receiver receiver);
    ~MidiInput();
    MidiInput(const MidiInput&) = delete;
    MidiInput& operator=(const MidiInput&) = delete;

    // Connects the last source of that display name; false when there is none
    // or the connection fails.
    bool connect(const std::string& sourceName);
    // Offers a destination of our own under that port name.
    bool openVirtual(const std::string& portName);
    void close();
    bool isOpen() const;

private:
    static void received(double, std::vector<unsigned char>* message, void* self);

    MidiApi api_;
    std::string clientName_;
    Receiver receiver_;
    std::unique_ptr<RtMidiIn> port_;
};

}  // namespace tonvaro::midi
