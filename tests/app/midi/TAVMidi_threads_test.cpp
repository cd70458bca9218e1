#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "app/midi/TAVMidi.h"
#include "platform/midi/MidiInput.h"
#include "platform/midi/MidiOutput.h"
#include "platform/time/HostTime.h"
#include "tests/app/engine/AppAudioFixture.h"
#include "tests/support/LaunchpadEmulator.h"

// The MIDI host's threads against the main thread: a device's input and the
// Launchpad's on the MIDI system's threads, the audio host rendering the
// notes they play and sending its own notes and clock, the Launchpad's frames
// reading which parts sound, the port watcher seeing devices come and go,
// and the main thread connecting and disconnecting all the while;
// ThreadSanitizer watches.
namespace tonvaro::test {
namespace {

using namespace std::chrono_literals;

class TAVMidiThreadsTest : public AppAudioTest {};

TEST_F(TAVMidiThreadsTest, InputRenderAndWatcherAgainstTheMainThread) {
    if (midi::availableMidiApi() != midi::MidiApi::Jack)
        GTEST_SKIP() << "no JACK server is running: the JACK MIDI tests are skipped";
    const std::string suffix = "-" + std::to_string(getpid());
    engine().globals.SMidiThru = 1;
    engine().globals.SLPEnabled = 1;
    TAVMidi midiHost(engine(), midi::MidiApi::Jack, mainThread, std::string(TAVMidi::kClientName) + suffix);

    midi::MidiOutput keys(midi::MidiApi::Jack, "threads-keys" + suffix);
    ASSERT_TRUE(keys.openVirtual("Keys"));
    std::atomic<int> received{0};
    midi::MidiInput synth(midi::MidiApi::Jack, "threads-synth" + suffix,
                          [&](const uint8_t*, size_t, uint64_t) { received.fetch_add(1); });
    ASSERT_TRUE(synth.openVirtual("Synth"));
    const std::string keysName = "threads-keys" + suffix + ":Keys", synthName = "threads-synth" + suffix + ":Synth";
    midiHost.connectSource(keysName);
    midiHost.connectDestination(synthName);
    midiHost.connectLaunchPadSource();
    midiHost.connectLaunchPadDestination();
    LaunchpadEmulator launchpad(midi::MidiApi::Jack);
    ASSERT_TRUE(launchpad.ok());
    // Its frames run once it has answered the inquiry.
    for (int i = 0; i < 500 && !midiHost.launchpad().isConfirmed(); ++i) {
        mainThread.drain();
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(midiHost.launchpad().isConfirmed()) << "the emulated Launchpad answered";

    std::atomic<bool> running{true};
    std::thread device([&] {
        for (uint8_t note = 0; running.load(); note = uint8_t((note + 1) & 0x7F)) {
            const uint8_t on[] = {0x90, note, 100}, off[] = {0x80, note, 0};
            keys.sendNow(on, 3);
            keys.sendNow(off, 3);
            launchpad.press(uint8_t(11 + note % 8), note % 2 ? 100 : 0);
            std::this_thread::sleep_for(2ms);
        }
    });
    // The render thread: the audio host renders what the pads and keys
    // play and sends the pads' notes. The transport stays stopped: the
    // sequencer's cursors that the Launchpad's frames show are not shared
    // fields yet.
    std::thread render([&] {
        uint64_t at = hosttime::now();
        float left[kBlock], right[kBlock];
        float* channels[2] = {left, right};
        while (running.load()) {
            host.render({channels, kBlock, at});
            at += blockTicks();
            std::this_thread::sleep_for(2ms);
        }
    });

    // The main thread: connections change while a device comes and goes.
    for (int round = 0; round < 8; ++round) {
        std::optional<midi::MidiOutput> plugged;
        plugged.emplace(midi::MidiApi::Jack, "threads-plugged" + suffix);
        plugged->openVirtual("Pads");
        for (int i = 0; i < 5; ++i) {
            mainThread.drain();
            std::this_thread::sleep_for(10ms);
        }
        midiHost.connectDestination(round % 2 ? std::nullopt : std::optional<std::string>(synthName));
        midiHost.connectSource(round % 3 ? std::optional<std::string>(keysName) : std::nullopt);
        plugged.reset();
        mainThread.drain();
    }
    midiHost.connectDestination(synthName);
    midiHost.connectSource(keysName);
    std::this_thread::sleep_for(200ms);
    running = false;
    device.join();
    render.join();
    mainThread.drain();
    midiHost.disconnectLaunchPad();
    EXPECT_GT(received.load(), 0) << "thru, notes and clock reached the destination";
}

}  // namespace
}  // namespace tonvaro::test
