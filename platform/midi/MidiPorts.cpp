/*
 * Chooses the MIDI system to use and takes one-off listings of its ports. Each listing creates an
 * RtMidi client, reads the display names and drops the client again, so nothing is kept between
 * calls.
 */
#include "platform/midi/MidiPorts.h"

#include <unistd.h>

#include "platform/audio/AudioOutput.h"
#include "platform/midi/RtMidiAccess.h"

namespace tonvaro::midi {

namespace {

constexpr const char* kListingClient = "tonvaro-list";

template <typename Port>
std::vector<std::string> names(MidiApi api, Port* port) {
    std::vector<std::string> found;
    if (!port) return found;
    const unsigned count = port->getPortCount();
    for (unsigned i = 0; i < count; ++i) {
        std::string name = displayName(api, port->getPortName(i));
        // RtMidi gives an empty name for an index that is no longer valid, as when a port goes
        // away after the count was taken.
        if (!name.empty()) found.push_back(std::move(name));
    }
    return found;
}

}  // namespace

std::optional<MidiApi> availableMidiApi() {
    if (audio::jackServerRunning()) return MidiApi::Jack;
    // Read and write access are both required; a device the user may not open counts as no MIDI.
    if (access("/dev/snd/seq", R_OK | W_OK) == 0) return MidiApi::Alsa;
    return std::nullopt;
}

const char* midiApiName(MidiApi api) { return api == MidiApi::Jack ? "JACK" : "ALSA"; }

// A source sends to us: RtMidi lists those for an input.
std::vector<std::string> sourceNames(MidiApi api) { return names(api, makeRtMidiIn(api, kListingClient).get()); }

std::vector<std::string> destinationNames(MidiApi api) {
    // The temporary client lives until the end of this statement, so the raw pointer stays valid
    // while names() runs.
    return names(api, makeRtMidiOut(api, kListingClient).get());
}

}  // namespace tonvaro::midi
