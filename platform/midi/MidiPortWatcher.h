#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/midi/MidiPorts.h"

class RtMidiIn;
class RtMidiOut;

namespace tonvaro::midi {

class JackPortLister;

// Hot-plug notices: neither JACK MIDI nor RtMidi report ports coming and
// going, so the watcher compares the sources and destinations every interval
// on its own thread and reports the names that appeared and disappeared.
class MidiPortWatcher {
public:
    struct Change {
        std::vector<std::string> addedSources, removedSources;
        std::vector<std::string> addedDestinations, removedDestinations;
        bool added() const { return !addedSources.empty() || !addedDestinations.empty(); }
        bool removed() const { return !removedSources.empty() || !removedDestinations.empty(); }
    };
    using Listener = std::function<void(const Change&)>;

    MidiPortWatcher(MidiApi api, Listener listener,
                    std::chrono::milliseconds interval = std::chrono::milliseconds(250));
    ~MidiPortWatcher();
    MidiPortWatcher(const MidiPortWatcher&) = delete;
    MidiPortWatcher& operator=(const MidiPortWatcher&) = delete;

private:
    void watch(std::vector<std::string> knownSources, std::vector<std::string> knownDestinations);
    std::vector<std::string> sources() const;
    std::vector<std::string> destinations() const;

    MidiApi api_;
    Listener listener_;
    std::chrono::milliseconds interval_;
    // JACK's ports are listed by a client that never runs in the server's
    // cycles; the ALSA sequencer's through RtMidi, which lists them without
    // a thread of its own.
    std::unique_ptr<JackPortLister> jackLister_;
    std::unique_ptr<RtMidiIn> sourceLister_;
    std::unique_ptr<RtMidiOut> destinationLister_;
    std::atomic<bool> running_{true};
    std::thread thread_;
};

}  // namespace tonvaro::midi
