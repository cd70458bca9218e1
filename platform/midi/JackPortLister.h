#pragma once

#include <string>
#include <vector>

typedef struct _jack_client jack_client_t;

namespace tonvaro::midi {

// Lists the JACK server's MIDI ports through a client of its own that is
// never activated: it takes no part in the server's cycles, so a watcher
// that asks for the list now and then costs nothing between asking (an
// RtMidi port opened only to list would wake on every cycle).
class JackPortLister {
public:
    explicit JackPortLister(const std::string& clientName);
    ~JackPortLister();
    JackPortLister(const JackPortLister&) = delete;
    JackPortLister& operator=(const JackPortLister&) = delete;

    // Whether the server took the client; without it every list is empty.
    bool connected() const { return client_ != nullptr; }
    // Full names ("client:port") of the ports that send MIDI, and of those
    // that take it.
    std::vector<std::string> sources() const;
    std::vector<std::string> destinations() const;

private:
    std::vector<std::string> midiPorts(unsigned long flags) const;

    jack_client_t* client_ = nullptr;
};

}  // namespace tonvaro::midi
