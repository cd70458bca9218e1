#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/midi/MidiInput.h"
#include "platform/midi/MidiOutput.h"
#include "platform/midi/MidiPortWatcher.h"
#include "platform/midi/MidiPorts.h"
#include "platform/time/HostTime.h"
#include "tests/platform/midi/JackMidiReader.h"

// MIDI ports over JACK MIDI: virtual ports of our own, connections by display
// name, whole messages in both directions, time-stamped sends and hot-plug
// notices. They run against the JACK server the test script starts.
namespace tonvaro::midi {
namespace {

using namespace std::chrono_literals;

// Port names of this test process alone: tests run side by side on one server.
std::string own(const std::string& name) { return name + "-" + std::to_string(getpid()); }

bool jackMidi() { return availableMidiApi() == MidiApi::Jack; }

// JACK MIDI runs on the test script's server; the ALSA sequencer where the
// machine has one.
class EachMidiApi : public ::testing::TestWithParam<MidiApi> {
protected:
    void SetUp() override {
        if (GetParam() == MidiApi::Jack && !jackMidi())
            GTEST_SKIP() << "no JACK server is running: the JACK MIDI tests are skipped";
        if (GetParam() == MidiApi::Alsa && access("/dev/snd/seq", R_OK | W_OK) != 0)
            GTEST_SKIP() << "no /dev/snd/seq: the ALSA sequencer tests are skipped";
    }
    MidiApi api() const { return GetParam(); }
};

// What a receiver got: whole messages with their arrival times.
struct Inbox {
    struct Message {
        std::vector<uint8_t> bytes;
        uint64_t hostTime;
    };
    MidiInput::Receiver receiver() {
        return [this](const uint8_t* bytes, size_t length, uint64_t hostTime) {
            std::lock_guard lock(mutex);
            messages.push_back({{bytes, bytes + length}, hostTime});
        };
    }
    bool waitFor(size_t n) {
        for (auto waited = 0ms; waited < 3s; waited += 5ms) {
            {
                std::lock_guard lock(mutex);
                if (messages.size() >= n) return true;
            }
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }
    std::vector<Message> taken() {
        std::lock_guard lock(mutex);
        return messages;
    }
    std::mutex mutex;
    std::vector<Message> messages;
};

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST_P(EachMidiApi, ConnectsToASourceByNameAndReceivesWholeMessages) {
    MidiOutput device(api(), own("keys-device"));
    ASSERT_TRUE(device.openVirtual("Keys"));
    ASSERT_TRUE(contains(sourceNames(api()), own("keys-device") + ":Keys"));

    // An input that reads system exclusive (up to 64 bytes) gets it whole.
    Inbox inbox;
    MidiInput input(api(), own("app"), inbox.receiver(), 64);
    EXPECT_FALSE(input.connect(own("keys-device") + ":Nothing"));
    ASSERT_TRUE(input.connect(own("keys-device") + ":Keys"));
    std::this_thread::sleep_for(100ms);  // the connection takes a server cycle

    const std::vector<std::vector<uint8_t>> sent = {
        {0x90, 60, 100}, {0xF8}, {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}, {0x80, 60, 0}};
    for (const auto& message : sent) ASSERT_TRUE(device.sendNow(message.data(), message.size()));
    ASSERT_TRUE(inbox.waitFor(sent.size()));
    const auto got = inbox.taken();
    ASSERT_EQ(got.size(), sent.size());
    for (size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(got[i].bytes, sent[i]) << "message " << i;
}

TEST_P(EachMidiApi, TimedSendsLeaveInTimeOrderAtTheirTimes) {
    Inbox inbox;
    MidiInput receiver(api(), own("synth-device"), inbox.receiver());
    ASSERT_TRUE(receiver.openVirtual("Synth"));
    ASSERT_TRUE(contains(destinationNames(api()), own("synth-device") + ":Synth"));

    MidiOutput output(api(), own("app"));
    ASSERT_TRUE(output.connect(own("synth-device") + ":Synth"));
    std::this_thread::sleep_for(100ms);

    // Queued out of order, they leave by their times; a message too long for
    // a timed send is refused rather than cut.
    const uint64_t start = hosttime::now() + 50'000'000;
    const uint8_t late[] = {0x90, 62, 90}, early[] = {0x90, 61, 80}, now[] = {0xB0, 7, 100};
    ASSERT_TRUE(output.send(late, 3, start + 100'000'000));
    ASSERT_TRUE(output.send(early, 3, start));
    ASSERT_TRUE(output.send(now, 3, 0));
    const uint8_t tooLong[MidiOutput::kTimedBytes + 1] = {0xF0};
    EXPECT_FALSE(output.send(tooLong, sizeof tooLong, 0));

    ASSERT_TRUE(inbox.waitFor(3));
    const auto got = inbox.taken();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].bytes, std::vector<uint8_t>(now, now + 3));
    EXPECT_EQ(got[1].bytes, std::vector<uint8_t>(early, early + 3));
    EXPECT_EQ(got[2].bytes, std::vector<uint8_t>(late, late + 3));
    // Over ALSA nothing arrives before its time (later, on a loaded machine,
    // it may). A JACK reader takes a whole cycle at its start, so arrival
    // times say nothing there: the frames do (below).
    if (api() != MidiApi::Alsa) return;
    EXPECT_GE(got[1].hostTime, start);
    EXPECT_GE(got[2].hostTime, start + 100'000'000);
}

INSTANTIATE_TEST_SUITE_P(MidiPorts, EachMidiApi, ::testing::Values(MidiApi::Jack, MidiApi::Alsa),
                         [](const auto& info) { return std::string(midiApiName(info.param)); });

TEST(MidiPorts, JackOutputPlacesTimedMessagesAtTheirFrames) {
    if (!jackMidi()) GTEST_SKIP() << "no JACK server is running: the JACK MIDI tests are skipped";
    test::JackMidiReader reader(own("frame-reader"), 64);
    ASSERT_TRUE(reader.ok());
    MidiOutput output(MidiApi::Jack, own("app"));
    ASSERT_TRUE(output.connect(reader.portName()));
    std::this_thread::sleep_for(100ms);

    // Stamps spread over several cycles and between their edges, queued out
    // of order and well ahead: each lands in time order and within a period
    // of its stamp. Closer is not promised on a loaded machine: the clock
    // readings that translate frames to host times can be preempted there
    // for milliseconds. How close they land is measured by the JACK
    // benchmark (bench/app): within tens of microseconds when idle.
    const uint64_t start = hosttime::now() + 200'000'000;
    const std::vector<uint64_t> offsets = {0, 7'300'000, 1'100'000, 20'833'333, 41'666'667, 3'000'000, 55'500'000};
    for (size_t i = 0; i < offsets.size(); ++i) {
        const uint8_t note[] = {0x90, uint8_t(i), 100};
        ASSERT_TRUE(output.send(note, 3, start + offsets[i]));
    }
    const uint8_t sysex[] = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
    ASSERT_TRUE(output.sendNow(sysex, sizeof sysex));
    for (auto waited = 0ms; waited < 3s && reader.count() < offsets.size() + 1; waited += 10ms)
        std::this_thread::sleep_for(10ms);
    const auto events = reader.events();
    ASSERT_EQ(events.size(), offsets.size() + 1);
    EXPECT_EQ(events[0].length, 6u) << "a message of any length leaves at once";
    uint64_t previous = 0;
    for (size_t e = 1; e < events.size(); ++e) {
        const size_t i = events[e].bytes[1];
        ASSERT_LT(i, offsets.size());
        const auto error = int64_t(events[e].hostTime) - int64_t(start + offsets[i]);
        EXPECT_LE(std::abs(error), reader.periodNanoseconds())
            << "message " << i << " off its stamp by " << error << " ns";
        EXPECT_GE(events[e].hostTime, previous) << "in time order";
        previous = events[e].hostTime;
    }
}

TEST(MidiPorts, WatcherReportsPortsComingAndGoing) {
    if (!jackMidi()) GTEST_SKIP() << "no JACK server is running: the JACK MIDI tests are skipped";
    std::mutex mutex;
    std::vector<MidiPortWatcher::Change> changes;
    MidiPortWatcher watcher(MidiApi::Jack, [&](const MidiPortWatcher::Change& change) {
        std::lock_guard lock(mutex);
        changes.push_back(change);
    }, 20ms);
    auto seen = [&](auto matches) {
        for (auto waited = 0ms; waited < 10s; waited += 10ms) {
            {
                std::lock_guard lock(mutex);
                for (const auto& change : changes)
                    if (matches(change)) return true;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    };
    {
        MidiOutput device(MidiApi::Jack, own("plugged-device"));
        ASSERT_TRUE(device.openVirtual("Pads"));
        EXPECT_TRUE(seen([](const auto& c) { return contains(c.addedSources, own("plugged-device") + ":Pads"); }));
    }
    EXPECT_TRUE(seen([](const auto& c) { return contains(c.removedSources, own("plugged-device") + ":Pads"); }));
}

}  // namespace
}  // namespace tonvaro::midi
