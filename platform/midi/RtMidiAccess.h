#pragma once

#include <RtMidi.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/midi/MidiPorts.h"

namespace tonvaro::midi {

// What the ports share about RtMidi: its API for ours, display names, and
// finding a port index by display name. RtMidi's own diagnostics are kept
// quiet; failures are reported by the callers' return values.
RtMidi::Api rtMidiApi(MidiApi api);
std::string displayName(MidiApi api, const std::string& rtMidiName);
void quietErrors(RtMidi& port);

std::unique_ptr<RtMidiIn> makeRtMidiIn(MidiApi api, const std::string& clientName);
std::unique_ptr<RtMidiOut> makeRtMidiOut(MidiApi api, const std::string& clientName);

// The index of the last port whose display name equals the name.
std::optional<unsigned> findPort(MidiApi api, RtMidi& port, const std::string& name);

// Opens our port connected to the last port of that display name. RtMidi
// connects by index, and ports of other programs may come and go between
// finding and opening, so the connection is checked and made again.
bool openByName(MidiApi api, RtMidi& port, const std::string& name, const std::string& ourPortName);

}  // namespace tonvaro::midi
