#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tonvaro::midi {

// The MIDI systems the app can use: JACK MIDI while a JACK server runs, else
// the ALSA sequencer.
enum class MidiApi { Jack, Alsa };

// JACK when a server answers, else ALSA when the sequencer device exists,
// else none.
std::optional<MidiApi> availableMidiApi();
const char* midiApiName(MidiApi api);

// Display names of the sources (ports that send to us) and destinations
// (ports we can send to) the system offers now. A display name is the
// port's own name without the ALSA client and port numbers, so that it stays
// the same when a device comes back.
std::vector<std::string> sourceNames(MidiApi api);
std::vector<std::string> destinationNames(MidiApi api);

}  // namespace tonvaro::midi
