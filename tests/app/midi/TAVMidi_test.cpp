#include "app/midi/TAVMidi.h"

#include <gtest/gtest.h>

#include <unistd.h>


#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/QMessage.h"
#include "platform/midi/MidiInput.h"
#include "platform/midi/MidiOutput.h"
#include "platform/time/HostTime.h"
#include "tests/app/engine/AppAudioFixture.h"
#include "tests/app/midi/QueuedMessages.h"
#include "tests/platform/midi/JackMidiReader.h"

// The MIDI host over JACK MIDI: a device remembered by name is connected when
// it appears, its notes reach the engine and sound, thru echoes them, and the
// engine's notes leave through the chosen destination.
namespace tonvaro::test {
namespace {

using namespace std::chrono_literals;

// Port names of this test process alone: tests run side by side on one server.
std::string own(const std::string& name) { return name + "-" + std::to_string(getpid()); }

template <typename Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds limit = 3s) {
    for (auto waited = 0ms; waited < limit; waited += 10ms) {
        if (condition()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return condition();
}

// Sends a message until `arrived` holds, waiting a second for each sending:
// on a server loaded by the tests beside this one, a cycle that overruns can
// lose what a port wrote into it.
template <typename Condition>
bool sendUntil(midi::MidiOutput& port, const uint8_t* bytes, size_t length, Condition arrived) {
    for (int sending = 0; sending < 3; ++sending) {
        if (!port.sendNow(bytes, length)) return false;
        if (waitUntil(arrived, 1s)) return true;
    }
    return false;
}

// Messages a test's own MIDI port received.
struct Received {
    midi::MidiInput::Receiver receiver() {
        return [this](const uint8_t* bytes, size_t length, uint64_t hostTime) {
            std::lock_guard lock(mutex);
            messages.emplace_back(bytes, bytes + length);
            arrivals.push_back(hostTime);
        };
    }
    std::vector<std::vector<uint8_t>> taken() {
        std::lock_guard lock(mutex);
        return messages;
    }
    std::vector<uint64_t> times() {
        std::lock_guard lock(mutex);
        return arrivals;
    }
    std::mutex mutex;
    std::vector<std::vector<uint8_t>> messages;
    std::vector<uint64_t> arrivals;
};

class TAVMidiTest : public AppAudioTest {
protected:
    void SetUp() override {
        if (midi::availableMidiApi() != midi::MidiApi::Jack)
            GTEST_SKIP() << "no JACK server is running: the JACK MIDI tests are skipped";
        midiHost = std::make_unique<TAVMidi>(engine(), midi::MidiApi::Jack, mainThread, own(TAVMidi::kClientName));
    }
    void TearDown() override { midiHost.reset(); }

    // The loudest sample of a few blocks rendered now.
    float renderPeak(int blocks) {
        float peak = 0;
        for (int b = 0; b < blocks; ++b) {
            float left[kBlock] = {}, right[kBlock] = {};
            float* channels[2] = {left, right};
            host.render({channels, kBlock, now});
            now += blockTicks();
            for (uint32_t i = 0; i < kBlock; ++i) peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
        }
        return peak;
    }

    std::unique_ptr<TAVMidi> midiHost;
};

TEST_F(TAVMidiTest, RemembersADeviceConnectsItWhenItAppearsAndPlaysItsNotes) {
    EXPECT_FALSE(midiHost->connectSource(own("keys-device") + ":Keys")) << "not there yet";
    EXPECT_EQ(midiHost->sourceName(), own("keys-device") + ":Keys");

    midi::MidiOutput keys(midi::MidiApi::Jack, own("keys-device"));
    ASSERT_TRUE(keys.openVirtual("Keys"));
    ASSERT_TRUE(waitUntil([&] { return midiHost->sourceConnected(); })) << "connected by its remembered name";
    const auto offered = midiHost->getMidiSources();
    EXPECT_NE(std::find(offered.begin(), offered.end(), own("keys-device") + ":Keys"), offered.end());
    EXPECT_TRUE(std::none_of(offered.begin(), offered.end(), [](const std::string& n) { return n.rfind("tonvaro-midi", 0) == 0; }))
        << "the app's own ports are not offered";

    // Thru: what the device plays goes on to the chosen destination.
    Received echoed;
    midi::MidiInput synth(midi::MidiApi::Jack, own("synth-device"), echoed.receiver());
    ASSERT_TRUE(synth.openVirtual("Synth"));
    ASSERT_TRUE(waitUntil([&] { return midiHost->connectDestination(own("synth-device") + ":Synth"); }));
    engine().globals.SMidiThru = 1;
    std::this_thread::sleep_for(100ms);
    takeQueuedMessages(engine());

    const uint8_t noteOn[] = {0x90, 60, 110};
    std::vector<QMessage> queued;
    ASSERT_TRUE(sendUntil(keys, noteOn, 3, [&] {
        for (const QMessage& m : takeQueuedMessages(engine())) queued.push_back(m);
        return !queued.empty();
    }));
    EXPECT_EQ(queued[0].type, kMsgNoteOn);
    EXPECT_EQ(queued[0].i[0], 60);
    EXPECT_EQ(queued[0].i[2], 0);
    EXPECT_EQ(queued[0].i[4], 2) << "source 2: MIDI input";
    ASSERT_TRUE(waitUntil([&] { return !echoed.taken().empty(); }));
    EXPECT_EQ(echoed.taken()[0], std::vector<uint8_t>(noteOn, noteOn + 3));
    // A note sent again, late to arrive, is not left for the render below.
    std::this_thread::sleep_for(100ms);
    takeQueuedMessages(engine());

    // Played by the device again and rendered, the note sounds in the first
    // factory pattern's part 1.
    engine().loadDuduvaPattern(4096);
    engine().switchPattern();
    now = hosttime::now();
    EXPECT_LT(renderPeak(1), 1e-6f);
    const uint8_t noteOff[] = {0x80, 60, 0};
    ASSERT_TRUE(keys.sendNow(noteOff, 3));
    float peak = 0;
    ASSERT_TRUE(sendUntil(keys, noteOn, 3, [&] {
        now = hosttime::now();
        peak = renderPeak(20);
        return peak > 1e-3f;
    }));
    EXPECT_GT(peak, 1e-3f);
}

TEST_F(TAVMidiTest, EngineNotesLeaveAtTheirHostTimes) {
    Received out;
    midi::MidiInput synth(midi::MidiApi::Jack, own("synth-device"), out.receiver());
    ASSERT_TRUE(synth.openVirtual("Synth"));
    ASSERT_TRUE(midiHost->connectDestination(own("synth-device") + ":Synth"));
    EXPECT_TRUE(midiHost->destinationConnected());
    std::this_thread::sleep_for(100ms);

    const uint8_t on[] = {0x93, 64, 100}, off[] = {0x83, 64, 100};
    const uint64_t at = hosttime::now() + 20'000'000;
    midiHost->send(off, 3, at + 10'000'000);
    midiHost->send(on, 3, at);
    ASSERT_TRUE(waitUntil([&] { return out.taken().size() >= 2; }));
    EXPECT_EQ(out.taken()[0], std::vector<uint8_t>(on, on + 3));
    EXPECT_EQ(out.taken()[1], std::vector<uint8_t>(off, off + 3));

    // "No Device" disconnects, and nothing more leaves.
    EXPECT_TRUE(midiHost->connectDestination(std::nullopt));
    EXPECT_FALSE(midiHost->destinationConnected());
    EXPECT_EQ(midiHost->destinationName(), TAVMidi::kNoDevice);
}

TEST_F(TAVMidiTest, VirtualPortsCarryTheProductName) {
    midiHost->connectVirtualInputPort();
    midiHost->connectVirtualOutputPort();
    EXPECT_TRUE(midiHost->virtualInputOpen());
    EXPECT_TRUE(midiHost->virtualOutputOpen());
    const auto destinations = midi::destinationNames(midi::MidiApi::Jack);
    EXPECT_TRUE(std::any_of(destinations.begin(), destinations.end(), [](const std::string& n) {
        return n.find(TAVMidi::kVirtualIn) != std::string::npos;
    }));
    // The app's virtual source sends what the engine plays while "Virtual
    // Midi Out" is on.
    Received out;
    midi::MidiInput reader(midi::MidiApi::Jack, own("reader"), out.receiver());
    const auto sources = midi::sourceNames(midi::MidiApi::Jack);
    const auto virtualOut = std::find_if(sources.begin(), sources.end(), [&](const std::string& n) {
        // Each port has a client of its own: ours are named after the host's.
        const std::string suffix = std::string(":") + TAVMidi::kVirtualOut;
        return n.rfind(own(TAVMidi::kClientName), 0) == 0 && n.size() > suffix.size() &&
               n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0;
    });
    ASSERT_NE(virtualOut, sources.end());
    ASSERT_TRUE(reader.connect(*virtualOut));
    std::this_thread::sleep_for(100ms);
    engine().globals.SVirtualMidiOut = 1;
    const uint8_t cc[] = {0xB2, 7, 99};
    midiHost->send(cc, 3, 0);
    ASSERT_TRUE(waitUntil([&] { return !out.taken().empty(); }));
    EXPECT_EQ(out.taken()[0], std::vector<uint8_t>(cc, cc + 3));
    midiHost->killVirtualInputPort();
    midiHost->killVirtualOutputPort();
    EXPECT_FALSE(midiHost->virtualOutputOpen());
}

}  // namespace
}  // namespace tonvaro::test
