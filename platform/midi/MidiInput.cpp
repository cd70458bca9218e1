#include "platform/midi/MidiInput.h"

#include <jack/jack.h>

#include "platform/midi/RtMidiAccess.h"
#include "platform/time/HostTime.h"

namespace tonvaro::midi {

namespace {

// Whether JACK lists a MIDI source of that full name.
bool jackSourceExists(const std::string& name) {
    for (const std::string& source : sourceNames(MidiApi::Jack))
        if (source == name) return true;
    return false;
}

}  // namespace

MidiInput::MidiInput(MidiApi api, std::string clientName, Receiver receiver, size_t sysExLimit)
    : api_(api),
      clientName_(std::move(clientName)),
      receiver_(std::move(receiver)),
      sysExLimit_(sysExLimit),
      jack_(clientName_, sysExLimit, receiver_),
      alsaAssembler_(sysExLimit) {}

MidiInput::~MidiInput() { close(); }

void MidiInput::received(double, std::vector<unsigned char>* message, void* self) {
    auto& input = *static_cast<MidiInput*>(self);
    if (message && !message->empty() && input.receiver_)
        input.alsaAssembler_.feed(message->data(), message->size(), hosttime::now(), input.receiver_);
}

std::unique_ptr<RtMidiIn> MidiInput::makeAlsaPort() {
    auto port = makeRtMidiIn(api_, clientName_);
    if (!port) return nullptr;
    try {
        // Clock bytes are wanted, active sensing is not; system exclusive
        // only where the input reads it.
        port->ignoreTypes(sysExLimit_ == 0, false, true);
        port->setCallback(&MidiInput::received, this);
    } catch (const RtMidiError&) {
        return nullptr;
    }
    return port;
}

bool MidiInput::connect(const std::string& sourceName) {
    close();
    if (api_ == MidiApi::Jack) {
        if (!jackSourceExists(sourceName) || !jack_.open("in")) return false;
        if (jack_.connectFrom(sourceName)) return true;
        jack_.close();
        return false;
    }
    auto port = makeAlsaPort();
    if (!port || !openByName(api_, *port, sourceName, "in")) return false;
    port_ = std::move(port);
    return true;
}

bool MidiInput::openVirtual(const std::string& portName) {
    close();
    if (api_ == MidiApi::Jack) return jack_.open(portName);
    auto port = makeAlsaPort();
    if (!port) return false;
    try {
        port->openVirtualPort(portName);
    } catch (const RtMidiError&) {
        return false;
    }
    port_ = std::move(port);
    return true;
}

void MidiInput::close() {
    jack_.close();
    if (!port_) return;
    port_->closePort();
    port_.reset();
}

bool MidiInput::isOpen() const { return jack_.isOpen() || port_ != nullptr; }

}  // namespace tonvaro::midi
