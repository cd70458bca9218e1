#include "platform/midi/MidiInput.h"

#include "platform/midi/RtMidiAccess.h"
#include "platform/time/HostTime.h"

namespace tonvaro::midi {

MidiInput::MidiInput(MidiApi api, std::string clientName, Receiver receiver)
    : api_(api), clientName_(std::move(clientName)), receiver_(std::move(receiver)) {}

MidiInput::~MidiInput() { close(); }

void MidiInput::received(double, std::vector<unsigned char>* message, void* self) {
    auto& input = *static_cast<MidiInput*>(self);
    if (message && !message->empty() && input.receiver_)
        input.receiver_(message->data(), message->size(), hosttime::now());
}

bool MidiInput::connect(const std::string& sourceName) {
    close();
    auto port = makeRtMidiIn(api_, clientName_);
    if (!port) return false;
    try {
        // System exclusive and clock bytes are wanted; active sensing is not.
        port->ignoreTypes(false, false, true);
        port->setCallback(&MidiInput::received, this);
    } catch (const RtMidiError&) {
        return false;
    }
    if (!openByName(api_, *port, sourceName, "in")) return false;
    port_ = std::move(port);
    return true;
}

bool MidiInput::openVirtual(const std::string& portName) {
    close();
    auto port = makeRtMidiIn(api_, clientName_);
    if (!port) return false;
    try {
        port->ignoreTypes(false, false, true);
        port->setCallback(&MidiInput::received, this);
        port->openVirtualPort(portName);
    } catch (const RtMidiError&) {
        return false;
    }
    port_ = std::move(port);
    return true;
}

void MidiInput::close() {
    if (!port_) return;
    port_->closePort();
    port_.reset();
}

bool MidiInput::isOpen() const { return port_ != nullptr; }

}  // namespace tonvaro::midi
