#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "engine/core/QBDSP.h"
#include "tests/engine/render/MidiTestEngine.h"

namespace tonvaro {
namespace {

// A unit without a front panel: only its saved settings.
struct SettingsUnit : test::MidiTestUnit {
    SettingsUnit() { shown = false; }
};

void controllerEvent(QBDSP& engine, int cc, int value) {
    RenderEvent event;
    event.eventType = RenderEventType::MIDI;
    event.midi.length = 3;
    event.midi.data[0] = 0xB3;
    event.midi.data[1] = uint8_t(cc);
    event.midi.data[2] = uint8_t(value);
    engine.handleOneEvent(event);
}

// The main thread arms, confirms and reloads the controller map and sets
// parameters (which releases caught knobs) while the render thread moves
// controllers that learn, catch and read the map.
TEST(MidiLearnThreads, MapAndLearnChangeWhileControllersMove) {
    auto e = std::make_unique<QBDSP>();
    SettingsUnit unit;
    e->audioUnit = &unit;
    e->loadMidiMapping();
    e->saveMidiMapping();
    e->globals.SMidiKnobMode = 1;

    std::atomic<bool> done{false};
    std::thread render([&] {
        for (int n = 0; !done.load(std::memory_order_relaxed); ++n) {
            controllerEvent(*e, 74, n % 128);
            controllerEvent(*e, 20 + n % 8, (n * 7) % 128);
        }
    });
    for (int round = 0; round < 2000; ++round) {
        e->startMidiLearn(round % 2 ? 12 : 0x8013);
        std::this_thread::yield();
        e->confirmMidiLearn();
        if (round % 50 == 0) e->loadMidiMapping();
        if (round % 10 == 0) e->safeSetParameter(3 * 64 + 12, 0.5f);
    }
    done = true;
    render.join();

    EXPECT_EQ(e->midiLearnParameter, 0);
    for (int cc = 0; cc < 128; ++cc) EXPECT_LE(e->midimaptypes[cc], 2) << cc;
}

}  // namespace
}  // namespace tonvaro
