/*
 * Lets callers deal in display names and return values instead of RtMidi's port numbers and
 * exceptions. The make functions turn a failed construction into null, and openByName relies on
 * findPort for the current index, then confirms what it connected to.
 */
#include "platform/midi/RtMidiAccess.h"

#include <regex>

namespace tonvaro::midi {

RtMidi::Api rtMidiApi(MidiApi api) { return api == MidiApi::Jack ? RtMidi::UNIX_JACK : RtMidi::LINUX_ALSA; }

std::string displayName(MidiApi api, const std::string& rtMidiName) {
    if (api != MidiApi::Alsa) return rtMidiName;
    // ALSA names end in " client:port" numbers, which change between plug-ins.
    static const std::regex numbers(R"( \d+:\d+$)");
    // For example "Synth:Synth MIDI 1 20:0" becomes "Synth:Synth MIDI 1"; a name without such an
    // ending passes unchanged.
    return std::regex_replace(rtMidiName, numbers, "");
}

void quietErrors(RtMidi& port) {
    // Once a callback is set, RtMidi calls it instead of printing or throwing, so later failures
    // show only in the port's state.
    port.setErrorCallback([](RtMidiError::Type, const std::string&, void*) {}, nullptr);
}

std::unique_ptr<RtMidiIn> makeRtMidiIn(MidiApi api, const std::string& clientName) {
    try {
        auto in = std::make_unique<RtMidiIn>(rtMidiApi(api), clientName);
        // Errors of the constructor itself come before the callback is set and still throw, which
        // is what the catch relies on.
        quietErrors(*in);
        return in;
    } catch (const RtMidiError&) {
        return nullptr;
    }
}

std::unique_ptr<RtMidiOut> makeRtMidiOut(MidiApi api, const std::string& clientName) {
    try {
        auto out = std::make_unique<RtMidiOut>(rtMidiApi(api), clientName);
        quietErrors(*out);
        return out;
    } catch (const RtMidiError&) {
        return nullptr;
    }
}

std::optional<unsigned> findPort(MidiApi api, RtMidi& port, const std::string& name) {
    std::optional<unsigned> found;
    const unsigned count = port.getPortCount();
    for (unsigned i = 0; i < count; ++i)
        if (displayName(api, port.getPortName(i)) == name) found = i;
    return found;
}

bool openByName(MidiApi api, RtMidi& port, const std::string& name, const std::string& ourPortName) {
    constexpr int kAttempts = 5;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const auto index = findPort(api, port, name);
        if (!index) return false;
        try {
            port.openPort(*index, ourPortName);
        } catch (const RtMidiError&) {
            return false;
        }
        // A failed open may not throw, because the callback swallows the error.
        if (!port.isPortOpen()) return false;
        // If the name was found at index 2 and an earlier port then vanished, index 2 now names
        // another port; the connection is dropped and the search starts over.
        if (displayName(api, port.getPortName(*index)) == name) return true;
        port.closePort();
    }
    return false;
}

}  // namespace tonvaro::midi
