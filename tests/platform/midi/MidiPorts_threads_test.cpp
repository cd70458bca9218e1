#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/midi/MidiInput.h"
#include "platform/midi/MidiOutput.h"
#include "platform/midi/MidiPorts.h"
#include "platform/time/HostTime.h"
#include "tests/platform/midi/JackMidiReader.h"

// A MIDI output under load from several threads: timed sends from a render
// thread, long messages from another, while the main thread connects and
// closes it again and again; ThreadSanitizer watches.
namespace tonvaro::midi {
namespace {

using namespace std::chrono_literals;

TEST(MidiOutputThreads, SendersAgainstConnectionsFromTheMainThread) {
    if (availableMidiApi() != MidiApi::Jack) GTEST_SKIP() << "no JACK server is running: the JACK MIDI tests are skipped";
    const std::string suffix = "-" + std::to_string(getpid());
    test::JackMidiReader reader("threads-reader" + suffix, 4096);
    ASSERT_TRUE(reader.ok());
    MidiOutput output(MidiApi::Jack, "threads-app" + suffix);
    ASSERT_TRUE(output.connect(reader.portName()));

    std::atomic<bool> running{true};
    std::thread render([&] {
        const uint8_t clock[] = {0xF8};
        while (running.load()) {
            output.send(clock, 1, hosttime::now() + 2'000'000);
            std::this_thread::sleep_for(1ms);
        }
    });
    std::thread sysex([&] {
        const uint8_t inquiry[] = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
        while (running.load()) {
            output.sendNow(inquiry, sizeof inquiry);
            std::this_thread::sleep_for(3ms);
        }
    });
    for (int round = 0; round < 6; ++round) {
        std::this_thread::sleep_for(60ms);
        output.close();
        std::this_thread::sleep_for(10ms);
        ASSERT_TRUE(output.connect(reader.portName()));
    }
    std::this_thread::sleep_for(100ms);
    running = false;
    render.join();
    sysex.join();
    EXPECT_GT(reader.count(), 0u);
}

TEST(MidiInputThreads, AFloodAgainstClosingAndOpeningTheInput) {
    if (availableMidiApi() != MidiApi::Jack) GTEST_SKIP() << "no JACK server is running: the JACK MIDI tests are skipped";
    const std::string suffix = "-" + std::to_string(getpid());
    std::atomic<size_t> received{0};
    MidiInput input(MidiApi::Jack, "threads-input" + suffix,
                    [&](const uint8_t*, size_t, uint64_t) { received.fetch_add(1, std::memory_order_relaxed); }, 39);
    ASSERT_TRUE(input.openVirtual("In"));
    MidiOutput output(MidiApi::Jack, "threads-sender" + suffix);
    const std::string port = "threads-input" + suffix + ":In";

    ASSERT_TRUE(output.connect(port));
    std::atomic<bool> running{true};
    std::thread flood([&] {
        const uint8_t note[] = {0x90, 60, 100}, unfinished[] = {0xF0, 0x7D, 0x01, 0x02};
        while (running.load()) {
            output.sendNow(unfinished, sizeof unfinished);
            output.sendNow(note, sizeof note);
            std::this_thread::sleep_for(1ms);
        }
    });
    // The input's client is new after each opening: the sender connects again.
    for (int round = 0; round < 6; ++round) {
        std::this_thread::sleep_for(60ms);
        input.close();
        std::this_thread::sleep_for(10ms);
        const bool reopened = input.openVirtual("In") && output.connect(port);
        EXPECT_TRUE(reopened) << "round " << round;
        if (!reopened) break;
    }
    std::this_thread::sleep_for(200ms);
    running = false;
    flood.join();
    EXPECT_GT(received.load(), 0u);
}

}  // namespace
}  // namespace tonvaro::midi
