#include "platform/midi/JackPortLister.h"

#include <jack/jack.h>

namespace tonvaro::midi {

JackPortLister::JackPortLister(const std::string& clientName)
    : client_(jack_client_open(clientName.c_str(), JackNoStartServer, nullptr)) {}

JackPortLister::~JackPortLister() {
    if (client_) jack_client_close(client_);
}

std::vector<std::string> JackPortLister::sources() const { return midiPorts(JackPortIsOutput); }

std::vector<std::string> JackPortLister::destinations() const { return midiPorts(JackPortIsInput); }

std::vector<std::string> JackPortLister::midiPorts(unsigned long flags) const {
    std::vector<std::string> names;
    if (!client_) return names;
    const char** ports = jack_get_ports(client_, nullptr, JACK_DEFAULT_MIDI_TYPE, flags);
    if (!ports) return names;
    for (const char** port = ports; *port; ++port) names.emplace_back(*port);
    jack_free(ports);
    return names;
}

}  // namespace tonvaro::midi
