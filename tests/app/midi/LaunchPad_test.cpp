#include "app/midi/LaunchPad.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "app/midi/TAVMidi.h"
#include "engine/core/QMessage.h"
#include "platform/time/HostTime.h"
#include "tests/app/engine/AppAudioFixture.h"
#include "tests/app/midi/QueuedMessages.h"
#include "tests/support/LaunchpadEmulator.h"

// The Launchpad driver against an emulated device over JACK MIDI: the
// inquiry, session mode, a full LED frame then only differences, and a grid
// press in a TRIGGER block playing its part. The device protocol alone is
// checked without a server.
namespace tonvaro::test {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

bool isLed(const Bytes& m) { return m.size() == 3 && (m[0] & 0xF0) == 0x90; }

class LaunchPadDeviceTest : public AppAudioTest {
protected:
    void SetUp() override {
        if (midi::availableMidiApi() != midi::MidiApi::Jack)
            GTEST_SKIP() << "no JACK server is running: the JACK MIDI tests are skipped";
        engine().globals.SLPEnabled = 1;
        midiHost = std::make_unique<TAVMidi>(engine(), midi::MidiApi::Jack, mainThread,
                                             std::string(TAVMidi::kClientName) + "-" + std::to_string(getpid()));
    }
    void TearDown() override {
        midiHost.reset();
        mainThread.drain();
    }
    // Runs the main thread until the condition holds.
    template <typename Condition>
    bool runUntil(Condition condition) {
        for (auto waited = 0ms; waited < 3s; waited += 10ms) {
            mainThread.drain();
            if (condition()) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    std::unique_ptr<TAVMidi> midiHost;
};

TEST_F(LaunchPadDeviceTest, PlugInInquirySessionModeFramesAndATriggerPad) {
    midiHost->connectLaunchPadSource();
    midiHost->connectLaunchPadDestination();
    LaunchpadEmulator device(midi::MidiApi::Jack);
    ASSERT_TRUE(device.ok());
    engine().partRecord(2).color = 5;
    LaunchPad& pad = midiHost->launchpad();
    ASSERT_TRUE(runUntil([&] { return pad.isConnected() && pad.isConfirmed(); }))
        << "the plugged device is found, asked who it is, and answers";

    const auto first = device.messages();
    ASSERT_GE(first.size(), 3u);
    EXPECT_EQ(first[0], Bytes(std::begin(LaunchpadEmulator::kInquiry), std::end(LaunchpadEmulator::kInquiry)));
    EXPECT_EQ(first[1], (Bytes{0xF0, 0x00, 0x20, 0x29, 0x02, 0x0E, 0x10, 0x01, 0xF7})) << "DAW session mode on";
    EXPECT_EQ(first[2], (Bytes{0xF0, 0x00, 0x20, 0x29, 0x02, 0x0E, 0x00, 0x00, 0x00, 0x00, 0xF7})) << "session layout";
    device.clear();

    // The first frame sends every LED once, the next one nothing unchanged.
    pad.update();
    ASSERT_TRUE(runUntil([&] { return device.count() >= size_t(LaunchPad::kControls); }));
    std::this_thread::sleep_for(50ms);
    const auto frame = device.messages();
    EXPECT_EQ(frame.size(), size_t(LaunchPad::kControls));
    EXPECT_TRUE(std::all_of(frame.begin(), frame.end(), isLed));
    device.clear();
    pad.update();
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(device.count(), 0u);

    // Block 0 is a TRIGGER block: its pad of index 2 (LED 23) plays part 2.
    ASSERT_EQ(pad.blockMode(0), LaunchPad::kTrigger);
    takeQueuedMessages(engine());
    device.press(23, 100);
    std::vector<QMessage> queued;
    ASSERT_TRUE(runUntil([&] {
        for (const QMessage& m : takeQueuedMessages(engine())) queued.push_back(m);
        return !queued.empty();
    }));
    EXPECT_EQ(queued[0].type, kMsgNoteOn);
    EXPECT_EQ(queued[0].i[2], 2);
    EXPECT_EQ(queued[0].i[4], 0) << "pads play as the panel does";

    // Played, the part sounds and only its pad's LED changes.
    engine().safeMidiNoteOn(queued[0].i[0], queued[0].i[1], 0, true, 2, 0);
    float left[256], right[256];
    float* channels[2] = {left, right};
    host.render({channels, 256, hosttime::now()});
    device.clear();
    pad.update();
    ASSERT_TRUE(runUntil([&] { return device.count() >= 1; }));
    std::this_thread::sleep_for(50ms);
    const auto diff = device.messages();
    ASSERT_EQ(diff.size(), 1u);
    EXPECT_EQ(diff[0][1], 23);
    EXPECT_EQ(diff[0][2], LaunchPad::lpPartColor(engine().partRecord(2).color, 1));
}

// The driver alone, its messages caught as they are sent.
class LaunchPadProtocolTest : public AppAudioTest {
protected:
    void SetUp() override {
        pad.setMidiOut([this](const uint8_t* bytes, size_t length) { sent.emplace_back(bytes, bytes + length); });
    }
    void answerInquiry() {
        pad.midiInput(LaunchpadEmulator::kAnswer, sizeof LaunchpadEmulator::kAnswer);
    }
    LaunchPad pad{engine()};
    std::vector<Bytes> sent;
};

TEST_F(LaunchPadProtocolTest, ADeviceThatNeverAnswersRunsNoFramesAndIsNotLeftOutOfSessionMode) {
    pad.connected();
    sent.clear();
    pad.update();
    pad.exitDawSessionMode();
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(pad.isConfirmed());
    // Another maker's answer does not confirm it.
    Bytes other(std::begin(LaunchpadEmulator::kAnswer), std::end(LaunchpadEmulator::kAnswer));
    other[8] = 0x13;
    pad.midiInput(other.data(), other.size());
    EXPECT_FALSE(pad.isConfirmed());
    answerInquiry();
    EXPECT_TRUE(pad.isConfirmed());
    pad.exitDawSessionMode();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), (Bytes{0xF0, 0x00, 0x20, 0x29, 0x02, 0x0E, 0x10, 0x00, 0xF7}));
}

TEST_F(LaunchPadProtocolTest, ControlsFromTheDeviceAreBoundsChecked) {
    pad.connected();
    answerInquiry();
    // Controls beyond the grid, short and truncated messages do nothing harmful.
    const Bytes inputs[] = {{0x90, 127, 100}, {0x90, 89, 100}, {0x90, 0, 100}, {0xB0, 99}, {0xF0, 0x00, 0x20},
                            {0x90, 9, 127, 0x90, 19, 0}};
    for (const Bytes& in : inputs) pad.midiInput(in.data(), in.size());
    EXPECT_TRUE(takeQueuedMessages(engine()).empty());
}

TEST_F(LaunchPadProtocolTest, PadModeSelectorAndBlockRotation) {
    pad.connected();
    answerInquiry();
    const Bytes press101 = {0xB0, 101, 127}, press103 = {0xB0, 103, 127}, press70 = {0xB0, 70, 127};
    pad.midiInput(press101.data(), press101.size());
    EXPECT_EQ(pad.blockMode(0), LaunchPad::kMute);
    pad.midiInput(press103.data(), press103.size());
    EXPECT_EQ(pad.blockMode(0), LaunchPad::kTrigger);
    pad.setBlockMode(1, LaunchPad::kSeq);
    pad.midiInput(press70.data(), press70.size());
    EXPECT_EQ(pad.blockMode(0), LaunchPad::kSeq);
    EXPECT_EQ(pad.blockMode(3), LaunchPad::kTrigger);
}

TEST(LaunchPadColors, PartColorTable) {
    struct Case {
        int color, shade, palette;
    } cases[] = {{1, 1, 45}, {2, 0, 4}, {8, 3, 11}, {9, 3, 1}, {9, 0, 3}, {9, 1, 2}, {0, 1, 0}, {10, 1, 0}};
    for (const Case& c : cases) EXPECT_EQ(LaunchPad::lpPartColor(c.color, c.shade), c.palette);
}

}  // namespace
}  // namespace tonvaro::test
