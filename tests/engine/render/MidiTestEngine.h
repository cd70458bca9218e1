#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AudioUnitServices.h"
#include "engine/core/QBDSP.h"
#include "tests/engine/render/NoteTestEngine.h"
#include "tests/support/RecordingFrontPanel.h"

namespace tonvaro::test {

// A plug-in unit for MIDI tests: its saved settings and, while shown, a
// front panel that records what it is asked.
class MidiTestUnit : public AudioUnitServices {
public:
    plist::Dictionary settings;
    RecordingFrontPanel panel;
    bool shown = true;
    plist::Dictionary& unitSettings() override { return settings; }
    FrontPanelServices* mainlayer() override { return shown ? &panel : nullptr; }
};

// The note engine with the default controller map and nothing posted yet.
inline std::unique_ptr<QBDSP> makeMidiEngine() {
    auto engine = makeNoteEngine();
    engine->initMidiMapping();
    PanelRequest drained;
    while (engine->panelRequests.tryPop(drained)) {
    }
    return engine;
}

// Hands the engine one host MIDI event of up to three bytes.
inline void sendMidi(QBDSP& engine, std::initializer_list<int> bytes) {
    RenderEvent event;
    event.eventType = RenderEventType::MIDI;
    event.midi.length = uint16_t(bytes.size());
    int i = 0;
    for (int b : bytes) {
        if (i < 3) event.midi.data[i] = uint8_t(b);
        ++i;
    }
    engine.handleOneEvent(event);
}

// Takes the requests posted to the main thread without carrying them out.
inline std::vector<PanelRequest> takeRequests(QBDSP& engine) {
    std::vector<PanelRequest> requests;
    PanelRequest request;
    while (engine.panelRequests.tryPop(request)) requests.push_back(request);
    return requests;
}

// Every address written to the refresh ring since the last read.
inline std::vector<int32_t> refreshedAddresses(QBDSP& engine) {
    std::vector<int32_t> addresses;
    int32_t address = 0;
    while (engine.refreshUIParameter.read(address)) addresses.push_back(address);
    return addresses;
}

}  // namespace tonvaro::test
