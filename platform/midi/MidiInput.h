#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/midi/JackMidiInput.h"
#include "platform/midi/MidiMessageAssembler.h"
#include "platform/midi/MidiPorts.h"

class RtMidiIn;

namespace tonvaro::midi {

// One MIDI input: either connected to a source by its display name, or a
// virtual destination of our own that other programs send to. Whole messages
// reach the receiver on a thread of the input, stamped with the host time of
// their arrival (over JACK, of their frame). System exclusive is read only up
// to the input's limit (none at 0); see MidiMessageAssembler.
class MidiInput {
public:
    using Receiver = std::function<void(const uint8_t* bytes, size_t length, uint64_t hostTime)>;

    MidiInput(MidiApi api, std::string clientName, Receiver receiver, size_t sysExLimit = 0);
    ~MidiInput();
    MidiInput(const MidiInput&) = delete;
    MidiInput& operator=(const MidiInput&) = delete;

    // Connects the last source of that display name; false when there is none
    // or the connection fails.
    bool connect(const std::string& sourceName);
    // Offers a destination of our own under that port name; false when the
    // MIDI system refuses it.
    bool openVirtual(const std::string& portName);
    void close();
    bool isOpen() const;

private:
    static void received(double, std::vector<unsigned char>* message, void* self);
    std::unique_ptr<RtMidiIn> makeAlsaPort();

    MidiApi api_;
    std::string clientName_;
    Receiver receiver_;
    size_t sysExLimit_;
    // Over JACK a port of our own; over ALSA the sequencer through RtMidi,
    // whose messages pass the same assembler.
    JackMidiInput jack_;
    MidiMessageAssembler alsaAssembler_;
    std::unique_ptr<RtMidiIn> port_;
};

}  // namespace tonvaro::midi
