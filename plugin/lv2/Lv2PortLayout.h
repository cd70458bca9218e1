#pragma once

#include <cstdint>

namespace tonvaro::lv2 {

// The plug-in's port order, shared by the bundle's description and the
// plug-in: the event input (MIDI and the host's time position), the audio
// outputs (left, right per bus), then one control input per published
// parameter in the parameter tree's order.
struct Lv2PortLayout {
    static constexpr uint32_t kEventsIn = 0;
    static constexpr uint32_t kFirstAudioOut = 1;

    uint32_t busCount = 1;
    uint32_t parameterCount = 0;

    constexpr uint32_t audioOutCount() const { return 2 * busCount; }
    constexpr uint32_t firstControlIn() const { return kFirstAudioOut + audioOutCount(); }
    constexpr uint32_t portCount() const { return firstControlIn() + parameterCount; }

    constexpr bool isAudioOut(uint32_t port) const { return port >= kFirstAudioOut && port < firstControlIn(); }
    constexpr bool isControlIn(uint32_t port) const { return port >= firstControlIn() && port < portCount(); }
};

// The two builds: their plug-in names and URIs.
struct Lv2Build {
    const char* name;
    const char* uri;
    bool multiOutput;
};

inline constexpr Lv2Build kMultiOutputBuild{"TonvaroAU2", "urn:tonvaro:plugin:TonvaroAU2", true};
inline constexpr Lv2Build kSingleOutputBuild{"TonvaroAU", "urn:tonvaro:plugin:TonvaroAU", false};

// Key of the unit's full state (an XML property list) in the host's state.
inline constexpr const char* kUnitStateKey = "urn:tonvaro:state#unitState";

}  // namespace tonvaro::lv2
