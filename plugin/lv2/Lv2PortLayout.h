#pragma once

#include <cstdint>

#include "platform/unit/UnitBase.h"

namespace tonvaro::lv2 {

// The plug-in's port order, shared by the bundle's description and the
// plug-in: the event input (MIDI and the host's time position), the audio
// outputs (left, right per bus), one control input per published parameter
// in the parameter tree's order, the latency output, then one MIDI output
// per MIDI output name of the unit.
struct Lv2PortLayout {
    static constexpr uint32_t kEventsIn = 0;
    static constexpr uint32_t kFirstAudioOut = 1;

    uint32_t busCount = 1;
    uint32_t parameterCount = 0;
    uint32_t midiOutCount = 0;

    constexpr uint32_t audioOutCount() const { return 2 * busCount; }
    constexpr uint32_t firstControlIn() const { return kFirstAudioOut + audioOutCount(); }
    constexpr uint32_t latencyOut() const { return firstControlIn() + parameterCount; }
    constexpr uint32_t firstMidiOut() const { return latencyOut() + 1; }
    constexpr uint32_t portCount() const { return firstMidiOut() + midiOutCount; }

    constexpr bool isAudioOut(uint32_t port) const { return port >= kFirstAudioOut && port < firstControlIn(); }
    constexpr bool isControlIn(uint32_t port) const { return port >= firstControlIn() && port < latencyOut(); }
    constexpr bool isMidiOut(uint32_t port) const { return port >= firstMidiOut() && port < portCount(); }
};

// The ports of a unit: its busses, published parameters and MIDI outputs.
inline Lv2PortLayout layoutOf(const unit::UnitBase& unit) {
    return {uint32_t(unit.outputBusses().count()), uint32_t(unit.parameterTree()->count()),
            uint32_t(unit.midiOutputNames().size())};
}

// The two builds: their plug-in names and URIs, and the URIs of their panels.
struct Lv2Build {
    const char* name;
    const char* uri;
    bool multiOutput;
    const char* uiUri;
};

inline constexpr Lv2Build kMultiOutputBuild{"TonvaroAU2", "urn:tonvaro:plugin:TonvaroAU2", true,
                                            "urn:tonvaro:ui:TonvaroAU2"};
inline constexpr Lv2Build kSingleOutputBuild{"TonvaroAU", "urn:tonvaro:plugin:TonvaroAU", false,
                                             "urn:tonvaro:ui:TonvaroAU"};

// The bundle's folder of resources, and the file that shows it is complete
// enough to start (the sound bank).
inline constexpr const char* kResourceFolderName = "resources";
inline constexpr const char* kSoundBankFile = "Tonvaro.sfx";

// Key of the unit's full state (an XML property list) in the host's state.
inline constexpr const char* kUnitStateKey = "urn:tonvaro:state#unitState";

}  // namespace tonvaro::lv2
