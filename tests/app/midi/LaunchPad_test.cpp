/*
 * Exercises the driver at three depths: through a JACK connection to an emulated device, alone
 * with its output bytes captured, and with a recording front panel attached. A test feeds device
 * bytes or control presses in, then reads the result from the driver's LED state, the captured
 * messages, the panel's record or the engine's message queue. LEDs and the continuous effects of
 * held pads move on only in update(), so a test calls it before looking at them. The queue is
 * emptied just before a step whose messages are to be checked, since anything left there would be
 * counted too. The fixtures build on each other: the page tests reuse the protocol fixture and
 * start from a connected device that has answered the inquiry.
 */
#include "app/midi/LaunchPad.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <vector>

#include "app/midi/LaunchPadPanel.h"
#include "app/midi/TAVMidi.h"
#include "engine/store/PatternCodes.h"
#include "engine/store/SongList.h"
#include "engine/store/TAVFile.h"
#include "engine/store/UndoMan.h"
#include "platform/files/Resources.h"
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

// The mask drops the channel, so a note-on on any of the 16 channels counts (0x90 to 0x9F). The
// length test keeps out SysEx set-up messages.
bool isLed(const Bytes& m) { return m.size() == 3 && (m[0] & 0xF0) == 0x90; }

// The LED messages the device was sent. On a loaded machine a repeated
// inquiry's late answer can make the driver send the set-up messages once
// more while a frame is being counted; only LEDs belong to a frame.
std::vector<Bytes> ledsSent(LaunchpadEmulator& device) {
    std::vector<Bytes> leds;
    for (Bytes& m : device.messages())
        if (isLed(m)) leds.push_back(std::move(m));
    return leds;
}

// Waits until nothing more reaches the device for a while.
void waitUntilQuiet(LaunchpadEmulator& device) {
    // SIZE_MAX cannot equal a real count, so the loop sleeps at least once. It ends when two
    // counts taken 200 ms apart agree, and has no time limit of its own.
    for (std::size_t seen = SIZE_MAX; seen != device.count();) {
        seen = device.count();
        std::this_thread::sleep_for(200ms);
    }
}

// Waits until the device has been sent at least `count` LED messages.
bool waitForLeds(LaunchpadEmulator& device, std::size_t count) {
    // Gives up after about 10 s, counted in sleeps of 10 ms, so a device that stays silent fails
    // the test instead of hanging it. More LEDs than asked for also count as success.
    for (auto waited = 0ms; waited < 10s; waited += 10ms) {
        if (ledsSent(device).size() >= count) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

// Tasks for the main thread run only when a test drains it. That lets a test decide when the
// driver's timer may act and when it must stand still.
class LaunchPadDeviceTest : public AppAudioTest {
protected:
    void SetUp() override {
        // A skip in SetUp() leaves out the test body but still runs TearDown(), which therefore
        // has to cope with midiHost being null.
        if (midi::availableMidiApi() != midi::MidiApi::Jack)
            GTEST_SKIP() << "no JACK server is running: the JACK MIDI tests are skipped";
        engine().globals.SLPEnabled = 1;
        // The process id in the client name keeps test processes that run side by side from asking
        // JACK for the same name.
        midiHost = std::make_unique<TAVMidi>(engine(), midi::MidiApi::Jack, mainThread,
                                             std::string(TAVMidi::kClientName) + "-" + std::to_string(getpid()));
    }
    void TearDown() override {
        // The host goes first and the queue is drained after it, so tasks still waiting do not
        // carry over into the next test.
        midiHost.reset();
        mainThread.drain();
    }
    // Runs the main thread until the condition holds.
    template <typename Condition>
    bool runUntil(Condition condition) {
        // The queue is drained before each check, because the condition usually depends on work
        // done there. The condition may run many times, so one that takes messages has to collect
        // them across calls. False means about 10 s passed without success.
        for (auto waited = 0ms; waited < 10s; waited += 10ms) {
            mainThread.drain();
            if (condition()) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    std::unique_ptr<TAVMidi> midiHost;
};

TEST_F(LaunchPadDeviceTest, PlugInInquirySessionModeFramesAndATriggerPad) {
    // Both connections are asked for before the emulated device exists, so the driver has to
    // notice it being plugged in later.
    midiHost->connectLaunchPadSource();
    midiHost->connectLaunchPadDestination();
    LaunchpadEmulator device(midi::MidiApi::Jack);
    ASSERT_TRUE(device.ok());
    engine().partRecord(2).color = 5;
    LaunchPad& pad = midiHost->launchpad();
    ASSERT_TRUE(runUntil([&] { return pad.isConnected() && pad.isConfirmed(); }))
        << "the plugged device is found, asked who it is, and answers";

    // The driver's 30 Hz frame timer updates the device whenever the main
    // thread runs: the turn that took the answer may have sent the first
    // frame already, else the first update here sends it. From here on the
    // main thread is left still, so only the updates below reach the device.
    waitUntilQuiet(device);
    // The three set-up messages are checked by position, as their order matters: first the
    // inquiry, then session mode, then the layout. A copy is taken, so later traffic cannot shift
    // the indices.
    const auto sent = device.messages();
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[0], Bytes(std::begin(LaunchpadEmulator::kInquiry), std::end(LaunchpadEmulator::kInquiry)));
    EXPECT_EQ(sent[1], (Bytes{0xF0, 0x00, 0x20, 0x29, 0x02, 0x0E, 0x10, 0x01, 0xF7})) << "DAW session mode on";
    EXPECT_EQ(sent[2], (Bytes{0xF0, 0x00, 0x20, 0x29, 0x02, 0x0E, 0x00, 0x00, 0x00, 0x00, 0xF7})) << "session layout";

    // The first frame sends every LED once, the next one nothing unchanged.
    if (ledsSent(device).empty()) pad.update();
    ASSERT_TRUE(waitForLeds(device, size_t(LaunchPad::kControls)));
    waitUntilQuiet(device);
    // A second update in that turn may have followed it with the flashing
    // pad's change.
    const auto leds = ledsSent(device);
    std::set<uint8_t> lit;
    // Byte 1 of an LED message is the LED number. If the first kControls messages hold that many
    // different numbers, each LED was sent exactly once; a repeat would make the set smaller.
    for (std::size_t i = 0; i < size_t(LaunchPad::kControls); ++i) lit.insert(leds[i][1]);
    EXPECT_EQ(lit.size(), size_t(LaunchPad::kControls));
    EXPECT_LE(leds.size(), size_t(LaunchPad::kControls) + 2);
    // The current part's pad flashes for the first frames after the
    // connection; once it settles, an unchanged frame sends nothing.
    for (int i = 0; i < 12; ++i) pad.update();
    waitUntilQuiet(device);
    device.clear();
    pad.update();
    // There is no event to wait for when nothing should arrive, so a fixed pause gives a stray
    // message time to turn up.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(ledsSent(device).size(), 0u);

    // Block 0 is a TRIGGER block: its pad of index 2 (LED 23) plays part 2.
    ASSERT_EQ(pad.blockMode(0), LaunchPad::kTrigger);
    // Empties the queue, so that queued[0] below can only come from the press.
    takeQueuedMessages(engine());
    device.press(23, 100);
    std::vector<QMessage> queued;
    ASSERT_TRUE(runUntil([&] {
        // Taking the messages removes them from the engine's queue. They are gathered in a vector
        // outside the lambda, or the ones that end the wait would be lost.
        for (const QMessage& m : takeQueuedMessages(engine())) queued.push_back(m);
        return !queued.empty();
    }));
    EXPECT_EQ(queued[0].type, kMsgNoteOn);
    EXPECT_EQ(queued[0].i[2], 2);
    EXPECT_EQ(queued[0].i[4], 0) << "pads play as the panel does";

    // Played, the part sounds and only its pad's LED changes. What the
    // frame timer's updates sent while the press was awaited is let through
    // first.
    waitUntilQuiet(device);
    // The note-on was taken off the queue above, so the engine will not play it by itself. The
    // test starts the note with the same first two values, then renders one block of 256 frames so
    // that the part is sounding when the LEDs are next worked out.
    engine().safeMidiNoteOn(queued[0].i[0], queued[0].i[1], 0, true, 2, 0);
    float left[256], right[256];
    float* channels[2] = {left, right};
    host.render({channels, 256, hosttime::now()});
    // Cleared after the render and before the update, so that the count covers this one update.
    // The main thread is not drained here, which keeps the frame timer out of it.
    device.clear();
    pad.update();
    ASSERT_TRUE(waitForLeds(device, 1));
    // The wait above returns at the first LED. This pause lets a second one arrive, so that the
    // size check can catch an LED that should not have changed.
    std::this_thread::sleep_for(200ms);
    const auto diff = ledsSent(device);
    ASSERT_EQ(diff.size(), 1u);
    EXPECT_EQ(diff[0][1], 23);
    EXPECT_EQ(diff[0][2], LaunchPad::lpPartColor(engine().partRecord(2).color, 1));
}

// The driver alone, its messages caught as they are sent.
class LaunchPadProtocolTest : public AppAudioTest {
protected:
    void SetUp() override {
        // The bytes are copied during the call, one entry for each message, so sent keeps both the
        // order and the boundaries of what went out.
        pad.setMidiOut([this](const uint8_t* bytes, size_t length) { sent.emplace_back(bytes, bytes + length); });
    }
    // Feeds the answer in as if the device had sent it. Tests call it after connected(), and it is
    // what turns a connected driver into a confirmed one.
    void answerInquiry() {
        pad.midiInput(LaunchpadEmulator::kAnswer, sizeof LaunchpadEmulator::kAnswer);
    }
    LaunchPad pad{engine()};
    std::vector<Bytes> sent;
};

TEST_F(LaunchPadProtocolTest, ADeviceThatNeverAnswersRunsNoFramesAndIsNotLeftOutOfSessionMode) {
    pad.connected();
    // Drops what connected() sent, so that the checks below see only what an unconfirmed driver
    // sends by itself. That must be nothing, even when it is told to leave session mode.
    sent.clear();
    pad.update();
    pad.exitDawSessionMode();
    EXPECT_TRUE(sent.empty());
    // Unanswered, it is only asked again, once a second.
    for (int frame = 1; frame < 30; ++frame) pad.update();
    // Together with the update above, the loop makes 30 frames, one second at 30 Hz. Exactly one
    // repeated inquiry is due in that time, and no LED or set-up message with it.
    const Bytes inquiry(std::begin(LaunchpadEmulator::kInquiry), std::end(LaunchpadEmulator::kInquiry));
    EXPECT_EQ(sent, std::vector<Bytes>{inquiry});
    sent.clear();
    EXPECT_FALSE(pad.isConfirmed());
    // Another maker's answer does not confirm it.
    Bytes other(std::begin(LaunchpadEmulator::kAnswer), std::end(LaunchpadEmulator::kAnswer));
    // One changed byte is enough for the answer to be refused; the rest is the emulator's valid
    // answer.
    other[8] = 0x13;
    pad.midiInput(other.data(), other.size());
    EXPECT_FALSE(pad.isConfirmed());
    answerInquiry();
    EXPECT_TRUE(pad.isConfirmed());
    // Once confirmed, the driver does send the exit message. It differs from the one that enters
    // session mode only in the byte before 0xF7, 0 instead of 1.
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
    // The 0xB0 input lacks its value byte, the SysEx breaks off before its 0xF7, and the last
    // input packs two note messages into one call. None of them may leave a message for the
    // engine.
    for (const Bytes& in : inputs) pad.midiInput(in.data(), in.size());
    EXPECT_TRUE(takeQueuedMessages(engine()).empty());
}

TEST_F(LaunchPadProtocolTest, PadModeSelectorAndBlockRotation) {
    pad.connected();
    answerInquiry();
    // The selector buttons arrive as control changes (0xB0), not as notes. With no other selector
    // chosen, 101 to 108 pick the pad mode of block 0.
    const Bytes press101 = {0xB0, 101, 127}, press103 = {0xB0, 103, 127}, press70 = {0xB0, 70, 127};
    pad.midiInput(press101.data(), press101.size());
    EXPECT_EQ(pad.blockMode(0), LaunchPad::kMute);
    pad.midiInput(press103.data(), press103.size());
    EXPECT_EQ(pad.blockMode(0), LaunchPad::kTrigger);
    // Button 70 moves each mode one block down and wraps round. Block 0 takes the SEQ that block 1
    // had, and the TRIGGER of block 0 comes out at block 3.
    pad.setBlockMode(1, LaunchPad::kSeq);
    pad.midiInput(press70.data(), press70.size());
    EXPECT_EQ(pad.blockMode(0), LaunchPad::kSeq);
    EXPECT_EQ(pad.blockMode(3), LaunchPad::kTrigger);
}

// The front panel as the driver meets it: its pad mode and what it was shown.
struct FakePanel : LaunchPadPanel {
    int padMode() const override { return mode; }
    void setPadMode(int m) override { mode = m; }
    // Pad 15 gives 200, beyond the highest MIDI note of 127. The other pads count up in semitones
    // from 48.
    int keysNote(int pad) const override { return pad == 15 ? 200 : 48 + pad; }
    // A major triad that rises with the pad, with -1 in the fourth place where there is no note.
    // Pad 2 gives 62, 66, 69 and -1.
    std::array<int, 4> chordNotes(int pad) const override { return {60 + pad, 64 + pad, 67 + pad, -1}; }
    void showMessage(const std::string& text) override { messages.push_back(text); }
    void selectPart(int part) override { selected = part; }
    void transportButton(int button) override { transport.push_back(button); }
    int patternsInBank(int bank) const override { return bank == 0 ? 256 : 20; }
    // Every third code is an empty slot, so neighbouring pads differ: 4096 and 4097 leave
    // remainders 1 and 2 and exist, while 4098 divides evenly and is empty.
    bool patternExists(int32_t code) const override { return code % 3 != 0; }
    void openPattern(int32_t code) override { opened.push_back(code); }
    void addUndoForPart(int part) override { undoParts.push_back(part); }
    void clearPart(int part) override { cleared.push_back(part); }
    void undoRedo(bool redo) override { undos.push_back(redo); }
    void writeButton() override { ++writes; }
    void showPresetName() override {}
    int jumpSyncMode() const override { return jumpSync; }
    void setJumpSyncMode(int m) override { jumpSync = m; }
    void showRecordingAutomation(bool recording) override { recordBlinks.push_back(recording); }
    void openMixerPage(bool open) override { mixerOpen = open; }
    void refreshMixer() override { ++mixerRefreshes; }
    void setLaunchpadCursor(int firstStrip) override { cursor = firstStrip; }
    bool inBackground() const override { return background; }
    // selected and cursor start at -1 because 0 is a real part or strip. For the cursor, -1 is
    // also what the driver reports when no marker is to be shown.
    int mode = LaunchPad::kTrigger, selected = -1, writes = 0, jumpSync = 0, mixerRefreshes = 0, cursor = -1;
    bool mixerOpen = false, background = false;
    // The vectors keep one entry per call in order, so a test can tell a call made twice, or not
    // at all, from one made once.
    std::vector<bool> recordBlinks;
    std::vector<int32_t> opened;
    std::vector<int> undoParts, cleared;
    std::vector<bool> undos;
    std::vector<std::string> messages;
    std::vector<int> transport;
};

// The driver with a front panel, confirmed and connected, its input fed
// directly.
class LaunchPadPagesTest : public LaunchPadProtocolTest {
protected:
    void SetUp() override {
        // The base set-up installs the message capture, and the panel is attached before
        // connected(), so the driver has both from its first step. Messages queued on the way are
        // thrown away at the end, and each test starts with an empty queue.
        LaunchPadProtocolTest::SetUp();
        pad.setPanel(&panel);
        // The mixer pages start at part 1 unless a test puts parts 9-16 first.
        engine().globals.SMixerOrder = 0;
        pad.connected();
        answerInquiry();
        takeQueuedMessages(engine());
    }
    // Leaves the control held; a test lets it go with pressed(control, 0). Use it for Shift, the
    // colour pages and other actions that last as long as the hold, and tap() for the rest.
    void press(int control, int velocity = 127) { pad.pressed(control, velocity); }
    void tap(int control, int velocity = 127) {
        pad.pressed(control, velocity);
        pad.pressed(control, 0);
    }
    FakePanel panel;
};

TEST_F(LaunchPadPagesTest, SeqPadsToggleStepsOfTheShownBarAndLightThem) {
    pad.setBlockMode(1, LaunchPad::kSeq);
    // The step a SEQ pad reaches is the page times 16 plus the pad's index. Page 1 and index 5
    // give step 21 of part 3.
    engine().curPart = 3;
    engine().curPage = 1;
    one_part_param& part = engine().partRecord(3);
    part.velocity = 77;
    part.color = 2;
    engine().patternParams.key = 2;
    // Block 1's pad of index 5 is LED 30 + 11 + 5.
    tap(46);
    // A reference, so the checks after the second tap read the same step as it is then.
    const one_note& step = part.notes[16 + 5];
    EXPECT_TRUE(step.on);
    EXPECT_EQ(step.midinote[0], 62) << "note 60 in the pattern's key";
    EXPECT_EQ(step.vel, 77);
    EXPECT_DOUBLE_EQ(step.len, 1.0);
    // The tap changes the pattern only; the LED state follows in update(). Pad 45 stands for step
    // 20, which is off, so it stays dark.
    pad.update();
    EXPECT_EQ(pad.led(46), LaunchPad::lpPartColor(2, 1));
    EXPECT_EQ(pad.led(45), 0);
    tap(46);
    EXPECT_FALSE(step.on);
    EXPECT_EQ(step.midinote[0], 62) << "a step switched off keeps its note";
}

TEST_F(LaunchPadPagesTest, HeldErasePadsClearTheStepUnderThePlayingCursor) {
    pad.setBlockMode(0, LaunchPad::kErase);
    one_part_param& part = engine().partRecord(4);
    // The cursor is rounded to the nearest step: 4.4 erases step 4 and 4.6 erases step 5. A result
    // that reaches lastStep belongs to the next bar, so 15.7 with 16 steps and 7.8 with 8 steps
    // both erase step 16, the first of bar 1.
    struct Case {
        double cursor;
        int lastStep, erased;  // the step index erased in bar 0 (or 16 + n in bar 1)
    } cases[] = {{4.4, 16, 4}, {4.6, 16, 5}, {15.7, 16, 16}, {7.8, 8, 16}};
    for (const Case& c : cases) {
        // Every step is switched on again for each case, otherwise the step erased in the previous
        // case would look like a wrong erase in this one.
        for (one_note& n : part.notes) {
            n.on = true;
            n.midinote[0] = 36;
        }
        // Two bars are needed for the cases that run over the end of bar 0, because the erase must
        // have a bar 1 to go to.
        engine().patternParams.patternLength = 2;
        part.lastStep = c.lastStep;
        part.cursor = c.cursor;
        part.cursor_page = 0;
        // The driver works from the published play state, so the cursor has to be published before
        // the update that erases.
        engine().publishPlayState();
        press(25);  // block 0, pad index 4 (LED 10 + 11 + 4)
        pad.update();
        pad.pressed(25, 0);
        for (int i = 0; i < 32; ++i)
            EXPECT_EQ(part.notes[i].on, i != c.erased) << "cursor " << c.cursor << " step " << i;
        // Erasing also removes the note, unlike switching a step off with a SEQ pad, which keeps
        // it.
        EXPECT_EQ(part.notes[c.erased].midinote[0], -1);
    }
}

TEST_F(LaunchPadPagesTest, BarSelectorAndHints) {
    engine().globals.SLPHints = 1;
    engine().patternParams.patternLength = 2;
    // Control 1 gives the top row a new meaning. Buttons 101 to 108 now choose a bar, where before
    // they chose a pad mode.
    tap(1);
    EXPECT_EQ(pad.selectorMode(), LaunchPad::kBarSelector);
    // curPage counts from 0 and the hint from 1, so button 102 sets page 1 and shows "Bar: 2".
    // Button 105 means page 4, which a pattern of two bars does not have, so it changes nothing
    // and gives no hint.
    tap(102);
    EXPECT_EQ(int(engine().curPage), 1);
    tap(105);
    EXPECT_EQ(int(engine().curPage), 1) << "bar 4 is past the pattern's length";
    pad.update();
    EXPECT_EQ(pad.led(102), 2) << "shown, not playing";
    EXPECT_EQ(pad.led(101), 47) << "exists";
    EXPECT_EQ(pad.led(103), 0);
    tap(59);
    // With 90 held, 91 lowers the octave. The hint shows SOctave plus 3, so -1 appears as "Octave:
    // 2" and the lower limit of -4 as "Octave: -1". At the limit the press still shows its hint
    // but leaves the value alone.
    press(90);
    tap(91);
    engine().globals.SOctave = -4;
    tap(91);
    pad.pressed(90, 0);
    const std::vector<std::string> hints = {"Bar Selector", "Bar: 2", "Pad Velocity OFF", "Octave: 2", "Octave: -1"};
    EXPECT_EQ(panel.messages, hints);
    EXPECT_EQ(engine().globals.SOctave, -4) << "not below -4";
    engine().globals.SLPHints = 0;
    tap(1);
    EXPECT_EQ(panel.messages.size(), hints.size()) << "hints only while the setting is on";
}

TEST_F(LaunchPadPagesTest, MutePageTogglesMutesAndShowsMeters) {
    tap(2);
    EXPECT_EQ(pad.page(), LaunchPad::kMutePage);
    // Button 103 is the third part, index 2. The mute goes to the engine as a parameter message
    // with the part in the bits above the lowest six: 2 × 64 + 27 = 155.
    tap(103);
    const auto queued = takeQueuedMessages(engine());
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].type, kMsgSetParameter);
    EXPECT_EQ(queued[0].i[0], 2 << 6 | 27) << "the mute of part 3";
    EXPECT_FLOAT_EQ(queued[0].f[0], 1.0f);

    // A peak of 0.5 lights rows 1-5 of its column.
    engine().partPeakValid = 0;
    // The second index is the part, so part 1 shows in column 2, on LEDs 12, 22 and so on up to
    // 82.
    engine().partPeaks[0][1] = 0.5f;
    pad.update();
    // meterCount(0.5) is 4, the index of the highest lit row. Rows 0 to 4 are lit, the top one of
    // them in another colour, and the rest are dark.
    const int expected[8] = {37, 37, 37, 37, 13, 0, 0, 0};
    for (int row = 0; row < 8; ++row) EXPECT_EQ(pad.led((row + 1) * 10 + 2), expected[row]) << "row " << row + 1;
    tap(2);
    EXPECT_EQ(pad.page(), LaunchPad::kPadsPage);
    // The solo page toggles the part's solo bit.
    tap(3);
    // Unlike a mute, the solo change is read straight from the engine without a queued message.
    // Button 104 stands for part 3 and so for bit 3.
    tap(104);
    EXPECT_EQ(uint32_t(engine().solo), 1u << 3);
    tap(104);
    EXPECT_EQ(uint32_t(engine().solo), 0u);
}

TEST_F(LaunchPadPagesTest, KeyboardLayoutsPlayKeysAndSelectPartsUntilTheSessionLayoutReturns) {
    // SEQ is the mode the driver has to put back when the session layout returns, after KEYS was
    // shown in between.
    panel.mode = LaunchPad::kSeq;
    pad.connected();
    // The device reports a layout change with the same message the driver uses to ask for one. The
    // byte after the command is 2 here and 0 for the session layout.
    const Bytes keyboard = {0xF0, 0x00, 0x20, 0x29, 0x02, 0x0E, 0x00, 0x02, 0x00, 0x00, 0xF7};
    pad.midiInput(keyboard.data(), keyboard.size());
    EXPECT_EQ(panel.mode, LaunchPad::kKeys);
    // In this layout the top row selects parts 0 to 7 and controls 1 to 8 select parts 8 to 15, so
    // control 4 gives 8 + 3 = 11.
    tap(103);
    EXPECT_EQ(panel.selected, 2);
    tap(4);
    EXPECT_EQ(panel.selected, 11);
    EXPECT_EQ(pad.blockMode(0), LaunchPad::kSeq) << "the buttons selected parts, not pad modes";
    const Bytes session = {0xF0, 0x00, 0x20, 0x29, 0x02, 0x0E, 0x00, 0x00, 0x00, 0x00, 0xF7};
    pad.midiInput(session.data(), session.size());
    EXPECT_EQ(panel.mode, LaunchPad::kSeq);
    EXPECT_EQ(pad.blockMode(0), LaunchPad::kSeq);
}

TEST_F(LaunchPadPagesTest, FaderPagesSetUpTheDeviceAndMoveTheParts) {
    engine().partRecord(1).color = 4;
    engine().setParameter(QBParam(1 << 6 | 6), 0.5f, 0);  // part 2 panned right
    sent.clear();
    tap(5);  // pan faders
    EXPECT_EQ(pad.page(), LaunchPad::kPanPage);
    // Three set-up messages come first, then a position for each of the eight faders, so sent[3]
    // belongs to fader 0 and sent[4] to fader 1.
    ASSERT_GE(sent.size(), 3u + 8u);
    EXPECT_EQ(sent[0], (Bytes{0xF0, 0x00, 0x20, 0x29, 0x02, 0x0E, 0x00, 0x01, 0x01, 0x00, 0xF7})) << "fader layout, page 1";
    EXPECT_EQ(sent[1], (Bytes{0xF0, 0x00, 0x20, 0x29, 0x02, 0x0E, 0x19, 0x01, 0xF7}));
    const Bytes& setup = sent[2];
    // Nine leading bytes, four for each of the eight faders and the closing 0xF7 make 42. Fader 1
    // therefore starts at byte 9 + 4 = 13.
    ASSERT_EQ(setup.size(), 42u);
    EXPECT_EQ(setup[7], 1);  // page
    EXPECT_EQ(setup[8], 1);  // orientation
    const Bytes secondFader(setup.begin() + 13, setup.begin() + 17);
    EXPECT_EQ(secondFader, (Bytes{1, 1, 17, uint8_t(LaunchPad::lpPartColor(4, 1))})) << "fader, bipolar, controller, colour";
    EXPECT_EQ(sent[4], (Bytes{0xB4, 17, 96})) << "pan 0.5 is (0.5 + 1) × 64";
    EXPECT_EQ(sent[3], (Bytes{0xB4, 16, 64})) << "centre";

    // Moving a fader sets the part's pan: 64 is just right of the centre.
    takeQueuedMessages(engine());
    // Pan controllers start at 16, so 18 is the fader of part 2. The expected value matches 2 × 64
    // / 127 - 1, about 0.0079, which is why 64 does not come back as exactly 0.
    const Bytes move = {0xB4, 18, 64};
    pad.midiInput(move.data(), move.size());
    const auto queued = takeQueuedMessages(engine());
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].i[0], 2 << 6 | 6);
    EXPECT_NEAR(queued[0].f[0], 0.0079f, 1e-4f);
    const Bytes beyond = {0xB4, 48, 64};
    pad.midiInput(beyond.data(), beyond.size());
    EXPECT_TRUE(takeQueuedMessages(engine()).empty()) << "no fader has controller 48";

    sent.clear();
    tap(5);
    EXPECT_EQ(pad.page(), LaunchPad::kPadsPage);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0], (Bytes{0xF0, 0x00, 0x20, 0x29, 0x02, 0x0E, 0x00, 0x00, 0x00, 0x00, 0xF7})) << "session layout again";
}

TEST_F(LaunchPadPagesTest, PartColourSelectWhile69IsHeld) {
    engine().curPart = 5;
    press(69);
    EXPECT_EQ(pad.page(), LaunchPad::kPartColorPage);
    pad.update();
    // Part colours count from 1, starting at the left of the top row. LED 83 is therefore colour
    // 3, and colour 9 is the first pad of the next row, LED 71.
    EXPECT_EQ(pad.led(83), LaunchPad::lpPartColor(3, 1));
    EXPECT_EQ(pad.led(71), LaunchPad::lpPartColor(9, 1));
    EXPECT_EQ(pad.led(11), 0);
    takeQueuedMessages(engine());
    tap(71);
    tap(55);  // not a colour pad
    const auto queued = takeQueuedMessages(engine());
    ASSERT_EQ(queued.size(), 1u);
    // Parameter 26 of part 5 is 5 × 64 + 26 = 346. The single message shows that pad 55 set
    // nothing.
    EXPECT_EQ(queued[0].i[0], 5 << 6 | 26);
    EXPECT_FLOAT_EQ(queued[0].f[0], 9.0f);
    pad.pressed(69, 0);
    EXPECT_EQ(pad.page(), LaunchPad::kPadsPage);
}

TEST_F(LaunchPadPagesTest, PatternsPageShowsAndOpensTheBanksPatterns) {
    // A pattern code holds the bank above bit 12 and the index below it. A page shows 64 patterns,
    // so index 70 lies on page 1, and opening the patterns page starts there.
    engine().patternNumber = 1 << 12 | 70;  // factory bank A, second page
    tap(89);
    ASSERT_EQ(pad.page(), LaunchPad::kPatternsPage);
    EXPECT_EQ(pad.patternBank(), 1);
    EXPECT_EQ(pad.patternBankPage(), 1);
    tap(103);
    EXPECT_EQ(pad.patternBankPage(), 1) << "a factory bank has two pages";
    tap(101);
    EXPECT_EQ(pad.patternBankPage(), 0);
    pad.update();
    // The top row holds patterns 0-7 of the page: 4096 and 4097 exist, 4098 is empty.
    EXPECT_EQ(pad.led(81), LaunchPad::lpPatternPalette(pad.patternColor(4096)));
    EXPECT_EQ(pad.led(83), 0);
    EXPECT_EQ(pad.led(58), 0) << "pattern 25 is past the bank's 20";
    // The page buttons tell three states apart: 40 is the page shown, 43 another page that exists,
    // and 0 a page the bank does not have.
    EXPECT_EQ(pad.led(101), 40);
    EXPECT_EQ(pad.led(102), 43);
    EXPECT_EQ(pad.led(103), 0);

    tap(81, 100);
    tap(83, 100);  // empty: a factory slot opens only where lit
    tap(82, 5);    // too soft
    // The user bank opens every slot, empty or not.
    tap(80);
    EXPECT_EQ(pad.patternBank(), 0);
    tap(83, 100);
    EXPECT_EQ(panel.opened, (std::vector<int32_t>{4096, 2}));

    // Pattern colours while 69 is held: row 7, column 3 is colour 10.
    engine().patternNumber = 5;
    // The same button opened the part colours from the pads page. From the patterns page it opens
    // the pattern colours, and letting it go returns to where it was pressed.
    press(69);
    EXPECT_EQ(pad.page(), LaunchPad::kPatternColorPage);
    // Pattern colours count from 0, unlike part colours, so LED 73 gives 8 + 2 = 10.
    tap(73);
    EXPECT_EQ(pad.patternColor(5), 10);
    pad.pressed(69, 0);
    EXPECT_EQ(pad.page(), LaunchPad::kPatternsPage);
    tap(89);
    EXPECT_EQ(pad.page(), LaunchPad::kPadsPage);
}

TEST_F(LaunchPadPagesTest, TheUpperHalfIsTheMasterEffectsXyPadWhile39IsOn) {
    tap(39);
    takeQueuedMessages(engine());
    // Each call empties the queue, so every check sees only what was sent since the previous one.
    auto parameters = [&] {
        std::vector<std::pair<int, float>> set;
        for (const QMessage& m : takeQueuedMessages(engine())) set.emplace_back(m.i[0], m.f[0]);
        return set;
    };
    press(68);  // row 6, column 8
    // Column 8 of 8 gives X = 7/7, and row 6, the second of the four upper rows, gives Y = 1/3.
    // The position goes out before the switch, so the effect comes on at the touched point and not
    // at the old one.
    const std::vector<std::pair<int, float>> first = {{1028, 1.0f}, {1029, 1.0f / 3.0f}, {1027, 1.0f}};
    EXPECT_EQ(parameters(), first) << "X, Y, and the effect on";
    press(51);
    const std::vector<std::pair<int, float>> second = {{1028, 0.0f}, {1029, 0.0f}};
    EXPECT_EQ(parameters(), second) << "a second pad only moves it";
    pad.pressed(68, 0);
    EXPECT_TRUE(parameters().empty());
    pad.pressed(51, 0);
    const std::vector<std::pair<int, float>> off = {{1027, 0.0f}};
    EXPECT_EQ(parameters(), off) << "the last pad let go switches it off without MFX Hold";

    // The messages were taken off the queue, so the engine has not acted on them. The values are
    // set directly here to give the LEDs a running effect to show.
    engine().setParameter(1028, 1.0f, 0);
    engine().setParameter(1029, 1.0f / 3.0f, 0);
    engine().setParameter(1027, 1.0f, 0);
    pad.update();
    EXPECT_EQ(pad.led(68), 5);
    EXPECT_EQ(pad.led(58), 18);
    EXPECT_EQ(pad.led(39), 17);
    tap(39);
    pad.update();
    EXPECT_EQ(pad.led(39), 512 + 17) << "pulsing while the effect is on";
}

TEST_F(LaunchPadPagesTest, StepEditsTakeAnUndoEntryFirstAndShiftChangesWhatButtonsDo) {
    engine().curPart = 6;
    one_part_param& part = engine().partRecord(6);
    // Step 3 and step 40 are on and lie in different bars, while step 41 is off. Together they
    // show that an edit reaches the whole part but passes over steps that are off.
    part.notes[3] = {};
    part.notes[3].on = true;
    part.notes[3].len = 2.6;
    part.notes[3].shift = 0.3;
    part.notes[40] = part.notes[3];
    part.notes[41] = part.notes[3];
    part.notes[41].on = false;
    part.notes[41].len = 0.2;
    tap(30);
    EXPECT_DOUBLE_EQ(part.notes[3].len, 3.0);
    EXPECT_DOUBLE_EQ(part.notes[40].len, 3.0) << "every bar";
    EXPECT_DOUBLE_EQ(part.notes[41].len, 0.2) << "steps that are off stay";
    tap(40);
    EXPECT_DOUBLE_EQ(part.notes[3].shift, 0.0);
    EXPECT_DOUBLE_EQ(part.notes[41].shift, 0.3);
    tap(60);
    // Three edits but two undo requests: fixing the length and quantizing ask for an entry
    // themselves, while clearing is passed to the panel's clearPart() without one.
    EXPECT_EQ(panel.undoParts, (std::vector<int>{6, 6}));
    EXPECT_EQ(panel.cleared, (std::vector<int>{6}));
    EXPECT_EQ(panel.messages, (std::vector<std::string>{"Length fixed", "Quantized", "Part cleared"}));

    // With Shift: undo, redo and record quantize; other buttons rest.
    engine().globals.SLPHints = 1;
    takeQueuedMessages(engine());
    // While 90 is held, 1 is undo, 2 is redo and 40 switches record quantize. Without it, 2 would
    // open the mute page and 40 would quantize the steps.
    press(90);
    tap(1);
    tap(2);
    tap(40);
    tap(4);
    pad.pressed(90, 0);
    EXPECT_EQ(panel.undos, (std::vector<bool>{false, true}));
    EXPECT_EQ(pad.page(), LaunchPad::kPadsPage) << "shift + 4 opens no faders";
    const auto queued = takeQueuedMessages(engine());
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].i[0], 2051);
    EXPECT_FLOAT_EQ(queued[0].f[0], 1.0f);
    EXPECT_EQ(panel.messages.back(), "Record Quantize ON");
}

TEST_F(LaunchPadPagesTest, AnArpeggioChosenOnTheGridTakesTheTriggerPadsNotes) {
    ASSERT_NE(engine().Arpeggiator, nullptr);
    tap(49);
    tap(61);  // column 1, second row of the upper half
    takeQueuedMessages(engine());
    tap(23);  // a TRIGGER pad of block 0
    EXPECT_TRUE(takeQueuedMessages(engine()).empty()) << "the arpeggiator plays it, not a note on";
    pad.update();
    EXPECT_EQ(pad.led(49), 96);
    EXPECT_EQ(pad.led(71), 96);
    // Tapping the chosen cell again clears the choice, so the same trigger pad sends a note-on for
    // part 2 once more. Closing the grid with 49 alone is not what this checks.
    tap(61);  // the chosen cell again stops the arpeggio
    tap(23);
    const auto queued = takeQueuedMessages(engine());
    ASSERT_FALSE(queued.empty());
    EXPECT_EQ(queued[0].type, kMsgNoteOn);
    EXPECT_EQ(queued[0].i[2], 2);
    tap(49);
    pad.update();
    EXPECT_EQ(pad.led(49), LaunchPad::kOffColor);
}

TEST_F(LaunchPadPagesTest, TransportButtonsWorkOnEveryPage) {
    tap(2);  // the mute page
    sent.clear();
    // The panel receives numbers, not names: 20 sends 1 for play and 10 sends 2 for record.
    tap(20);
    tap(10);
    EXPECT_EQ(panel.transport, (std::vector<int>{1, 2})) << "play while stopped, then record";
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0], (Bytes{0xF0, 0x00, 0x20, 0x29, 0x02, 0x0E, 0x0F, 0x01, 0xF7})) << "note and drum-rack mode";
    tap(93);
    EXPECT_EQ(pad.page(), LaunchPad::kPadsPage);
}

TEST_F(LaunchPadPagesTest, SongModeShowsAndOpensTheSongsPositionsAnd19SavesTheSong) {
    using plist::Array, plist::Dictionary;
    // Song 0 has no list of positions and song 1 has three, so lighting three pads shows that the
    // current song is the one being read.
    Songs().assign({Dictionary{}, Dictionary{{"LIST", Array{Dictionary{}, Dictionary{}, Dictionary{}}}}});
    engine().globals.SSongMode = 1;
    engine().globals.SLPHints = 1;
    engine().currentSong = 1;
    engine().patternNumber = patterncodes::songPositionCode(1, 1);
    engine().goToPattern = patterncodes::songPositionCode(1, 2);
    tap(89);
    ASSERT_EQ(pad.page(), LaunchPad::kPatternsPage);
    EXPECT_EQ(panel.messages.back(), "Song Patterns");
    pad.update();
    EXPECT_EQ(pad.led(81), 49) << "position 1 exists";
    EXPECT_EQ(pad.led(82), 3) << "position 2 plays";
    EXPECT_EQ(pad.led(84), 0) << "the song has three positions";
    EXPECT_EQ(pad.led(89), 49);
    EXPECT_EQ(pad.led(70), 0);
    EXPECT_EQ(pad.led(19), 0) << "nothing to save";
    // The pending position blinks with frame bit 2.
    bool pendingLit = false, pendingDark = false;
    // Bit 2 of the frame count changes every 4 frames. Eight frames in a row hold four of each
    // kind wherever the count starts, so both states must be seen.
    for (int i = 0; i < 8; ++i) {
        pad.update();
        (pad.led(83) == 3 ? pendingLit : pendingDark) = true;
    }
    EXPECT_TRUE(pendingLit && pendingDark);

    tap(83, 100);
    tap(84, 100);  // past the song's end
    tap(81, 5);    // too soft
    EXPECT_EQ(panel.opened, (std::vector<int32_t>{patterncodes::songPositionCode(1, 2)}));
    tap(70);
    EXPECT_EQ(pad.patternBank(), 0) << "a song has no banks";

    tap(19);
    EXPECT_EQ(panel.writes, 0) << "19 saves only while lit";
    // The song's CHG entry marks unsaved changes. Button 19 follows its LED, so an update is
    // needed before the tap is accepted.
    Songs().setSongValue(1, "CHG", plist::Value(true));
    pad.update();
    EXPECT_EQ(pad.led(19), 2);
    tap(19);
    EXPECT_EQ(panel.writes, 1);
    tap(89);
    pad.update();
    EXPECT_EQ(pad.led(19), 0) << "19 is dark off the patterns page";
    // The song list is reached through a global function and not through the fixture, so it is
    // emptied for the tests that follow.
    Songs().assign({});
}

TEST_F(LaunchPadPagesTest, Button19SavesAChangedUserPattern) {
    engine().patternNumber = 7;
    // A user pattern counts as changed once the undo list has an entry. Clearing the list first
    // makes the dark LED below certain, and adding one entry is enough to light it.
    engine().undoMan->clear();
    tap(89);
    pad.update();
    EXPECT_EQ(pad.led(19), 0);
    engine().undoMan->addUndoForNote(0, 0);
    pad.update();
    EXPECT_EQ(pad.led(19), 2) << "unsaved changes";
    tap(19);
    EXPECT_EQ(panel.writes, 1);
    engine().patternNumber = 1 << 12 | 3;
    pad.update();
    EXPECT_EQ(pad.led(19), 0) << "a factory pattern is not saved over";
}

TEST_F(LaunchPadPagesTest, JumpPadsShareTheJumpStateAnd108Resynchronises) {
    engine().globals.SLPHints = 1;
    engine().playMode = 1;
    pad.setBlockMode(1, LaunchPad::kJump);
    auto& jumpmask = engine().patternParams.jumpmask;
    // Block 1's pad of index 3 is LED 30 + 11 + 3.
    press(44, 100);
    // The top bit of a mask entry marks a jump pad that is held. It has to go when the pad is let
    // go, which is checked further down.
    EXPECT_EQ(jumpmask[3] & 0x80, 0x80);
    EXPECT_EQ(panel.jumpSync, 1) << "the panel's JUMP button blinks";
    bool lit = false, dark = false;
    for (int i = 0; i < 8; ++i) {
        pad.update();
        (pad.led(108) == 5 ? lit : dark) = true;
    }
    EXPECT_TRUE(lit && dark) << "108 blinks while the jump waits";

    // 108 with the pad held: the jump happens when it is let go.
    engine().patternParams.syncBeatsNow = 0;
    // The sync mode goes from 1, waiting, to 2, asked for with the pad still held, and back to 0
    // on release. syncBeatsNow is zeroed first so that the change to 1 can be pinned to the
    // release and not to this tap.
    tap(108);
    EXPECT_EQ(panel.jumpSync, 2);
    EXPECT_EQ(int(engine().patternParams.syncBeatsNow), 0);
    EXPECT_EQ(pad.blockMode(0), LaunchPad::kTrigger) << "108 resynchronised instead of choosing JUMP";
    pad.pressed(44, 0);
    EXPECT_EQ(jumpmask[3] & 0x80, 0);
    EXPECT_EQ(int(engine().patternParams.syncBeatsNow), 1);
    EXPECT_EQ(panel.jumpSync, 0);

    // 108 after the pads were let go: now.
    engine().patternParams.syncBeatsNow = 0;
    // A finished tap leaves the jump waiting, so 108 finds no held pad and resynchronises at once.
    tap(44, 100);
    tap(108);
    EXPECT_EQ(int(engine().patternParams.syncBeatsNow), 1);
    EXPECT_EQ(panel.jumpSync, 0);
    EXPECT_EQ(panel.messages.back(), "Jump Resync");
    tap(44, 10);
    EXPECT_EQ(panel.jumpSync, 0) << "too soft";
}

TEST_F(LaunchPadPagesTest, HeldSeqAndErasePadsEachMakeOneUndoStep) {
    engine().curPart = 2;
    engine().curPage = 0;
    one_part_param& part = engine().partRecord(2);
    UndoMan& undo = *engine().undoMan;
    undo.clear();
    pad.setBlockMode(1, LaunchPad::kSeq);
    // Two SEQ pads held together toggle two steps in one session.
    press(41);
    press(42);
    pad.pressed(41, 0);
    pad.pressed(42, 0);
    ASSERT_TRUE(part.notes[0].on && part.notes[1].on);
    tap(43);
    // Undo works backwards, so the first call takes away only step 2 and the second takes away
    // steps 0 and 1 together.
    ASSERT_TRUE(undo.undo());
    EXPECT_FALSE(part.notes[2].on) << "a later press is a step of its own";
    EXPECT_TRUE(part.notes[0].on);
    ASSERT_TRUE(undo.undo());
    EXPECT_FALSE(part.notes[0].on);
    EXPECT_FALSE(part.notes[1].on);

    // Live erase: the steps a held ERASE pad clears come back together.
    pad.setBlockMode(1, LaunchPad::kNone);
    pad.setBlockMode(0, LaunchPad::kErase);
    one_part_param& erased = engine().partRecord(5);
    for (int i : {3, 4}) {
        erased.notes[i].on = true;
        erased.notes[i].midinote[0] = 40;
    }
    erased.lastStep = 16;
    erased.cursor_page = 0;
    press(26);  // block 0, pad index 5
    // The pad stays down over both updates. Each erases the step under its cursor, yet the two
    // must end up in one undo step.
    for (double cursor : {3.0, 4.0}) {
        erased.cursor = cursor;
        engine().publishPlayState();
        pad.update();
    }
    pad.pressed(26, 0);
    EXPECT_FALSE(erased.notes[3].on || erased.notes[4].on);
    ASSERT_TRUE(undo.undo());
    EXPECT_TRUE(erased.notes[3].on && erased.notes[4].on);
    // The note must come back too, because an erase replaces it with -1.
    EXPECT_EQ(erased.notes[4].midinote[0], 40);
}

TEST_F(LaunchPadPagesTest, XyPadRecordsAutomationWhileTheTransportRecords) {
    tap(39);
    engine().playMode = 5;
    engine().undoMan->clear();
    press(68);
    EXPECT_TRUE(pad.recordingMfx());
    EXPECT_EQ(int(engine().recordingAutomation), 1);
    EXPECT_FALSE(engine().undoMan->isFresh()) << "an undo step before recording";
    EXPECT_EQ(panel.recordBlinks, std::vector<bool>{true});
    // The second pad goes down before the first is let go, so there is no moment without a held
    // pad. Recording has to run on across the change, with no second start reported to the panel.
    press(51);
    pad.pressed(68, 0);
    EXPECT_TRUE(pad.recordingMfx()) << "until the last pad is let go";
    pad.pressed(51, 0);
    EXPECT_FALSE(pad.recordingMfx());
    EXPECT_EQ(int(engine().recordingAutomation), 0);
    EXPECT_EQ(panel.recordBlinks, (std::vector<bool>{true, false}));

    // Another control already records: the pad does not take over.
    engine().recordingAutomation = 1;
    // The pad must neither start a recording nor, when let go, end the one that another control
    // began. The flag stays at 1 and the panel hears nothing new.
    tap(68);
    EXPECT_EQ(panel.recordBlinks.size(), 2u);
    EXPECT_EQ(int(engine().recordingAutomation), 1);
}

TEST_F(LaunchPadPagesTest, MixerPagesFollowOnThePanelAndTheMixerOrder) {
    tap(2);
    pad.update();
    EXPECT_TRUE(panel.mixerOpen);
    EXPECT_EQ(panel.cursor, 0);
    // 92 moves the shown parts on by one, and 91 below moves them back. The next update passes the
    // new first strip to the panel.
    tap(92);
    pad.update();
    EXPECT_EQ(panel.cursor, 1) << "the marker follows the shown parts";
    tap(101);
    EXPECT_EQ(panel.mixerRefreshes, 1);
    tap(2);
    pad.update();
    EXPECT_FALSE(panel.mixerOpen);
    EXPECT_EQ(panel.cursor, -1);

    // Parts 9-16 first: column 0 of the mute page and fader 0 are part 9.
    engine().globals.SMixerOrder = 1;
    tap(2);
    pad.update();
    tap(91);
    takeQueuedMessages(engine());
    // With the order swapped, the first button stands for part index 8, giving parameter 8 × 64 +
    // 27 = 539.
    tap(101);
    const auto queued = takeQueuedMessages(engine());
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].i[0], 8 << 6 | 27);
    sent.clear();
    tap(4);
    // The fader set-up is found by its length of 42 bytes, so it does not matter what was sent
    // before it.
    const auto setup = std::find_if(sent.begin(), sent.end(), [](const Bytes& m) { return m.size() == 42; });
    ASSERT_NE(setup, sent.end());
    // Fader 0's four bytes start at byte 9 and its controller is the third of them. Level
    // controllers equal the part index, while those for pan start at 16.
    EXPECT_EQ((*setup)[11], 8) << "fader 0's controller is part 9's level";
    // The marker is taken off the panel when the device goes, even though a mixer page was still
    // open.
    pad.disconnected();
    EXPECT_EQ(panel.cursor, -1);
}

TEST_F(LaunchPadPagesTest, FollowsThePlayingBarOnlyWhileThePanelIsInTheBackground) {
    engine().globals.SFollowCursor = 1;
    engine().curPart = 1;
    one_part_param& part = engine().partRecord(1);
    part.cursor_page = 3;
    engine().publishPlayState();
    pad.update();
    EXPECT_EQ(int(engine().curPage), 0) << "a shown panel follows by itself";
    panel.background = true;
    pad.update();
    EXPECT_EQ(int(engine().curPage), 3);
    // Picks another page by hand while the playing bar is still 3. An update that copied the bar
    // each time would undo that choice at once.
    engine().curPage = 1;
    pad.update();
    EXPECT_EQ(int(engine().curPage), 1) << "only a change of the playing bar moves the shown one";
    part.cursor_page = 4;
    engine().publishPlayState();
    pad.update();
    EXPECT_EQ(int(engine().curPage), 4);
    engine().globals.SFollowCursor = 0;
    part.cursor_page = 5;
    engine().publishPlayState();
    pad.update();
    EXPECT_EQ(int(engine().curPage), 4);
}

TEST(LaunchPadMeters, LevelSteps) {
    // The result is the index of the highest lit row, not a number of rows: -1 lights nothing and
    // 0 lights one row. A level of 1.0 stops at 6, and row 7 needs more than that.
    const std::pair<float, int> cases[] = {{0.0f, -1}, {0.002f, -1}, {0.004f, 0}, {0.5f, 4},
                                           {0.709f, 6}, {1.0f, 6}, {1.2f, 7}};
    for (const auto& [level, count] : cases) EXPECT_EQ(LaunchPad::meterCount(level), count) << level;
}

TEST_F(LaunchPadPagesTest, TheScreenSaverTakesTheWakingPress) {
    engine().globals.SLPScreenSaver = 1;
    // Each update counts as an idle frame as long as nothing is pressed. The few extra frames take
    // the count clearly past the limit.
    for (int i = 0; i < LaunchPadScreenSaver::kIdleFrames + 3; ++i) pad.update();
    ASSERT_TRUE(pad.screenSaver().running());
    const int before = pad.blockMode(0);
    // On a waking device this button would set block 0 to MUTE, so an unchanged mode proves that
    // the press was used up.
    tap(101);  // the pad-mode selector's MUTE
    EXPECT_FALSE(pad.screenSaver().running());
    EXPECT_EQ(pad.blockMode(0), before) << "the waking press does nothing else";
}

TEST_F(LaunchPadPagesTest, SettingsAreSavedAndDamagedOnesKeepTheDefaults) {
    TAVFile::purgeOptions();  // this test's data root, not an earlier test's cached options
    pad.setBlockMode(2, LaunchPad::kSeq);
    pad.setBlockMode(3, LaunchPad::kChords);
    pad.saveSettings();
    // Drops the cached options, so the new driver has to read back what was saved and cannot
    // simply find it in memory.
    TAVFile::purgeOptions();
    LaunchPad reloaded{engine()};
    EXPECT_EQ(reloaded.blockMode(2), LaunchPad::kSeq);
    EXPECT_EQ(reloaded.blockMode(3), LaunchPad::kChords);
    EXPECT_EQ(reloaded.patternColor(17), LaunchPad::kDefaultPatternColor);

    plist::Dictionary damaged;
    damaged["b1"] = 4;          // no such pad mode
    damaged["b2"] = "SEQ";      // not a number
    damaged["b3"] = 99;
    damaged["pat_colors"] = plist::Data(300, 42);  // too long, colours out of range
    // Put straight into the options in memory, so the next driver meets the damaged values. Each
    // is judged by itself, and a bad block mode becomes NONE.
    TAVFile::globalOptions()["LP_Settings"] = damaged;
    LaunchPad defaults{engine()};
    for (int block = 1; block < 4; ++block) EXPECT_EQ(defaults.blockMode(block), LaunchPad::kNone) << block;
    EXPECT_EQ(defaults.patternColor(255), LaunchPad::kDefaultPatternColor);
    // Here the whole entry has the wrong type. Block 0 then has its own default, TRIGGER, where
    // the other blocks default to NONE.
    TAVFile::globalOptions()["LP_Settings"] = 17;
    LaunchPad notADictionary{engine()};
    EXPECT_EQ(notADictionary.blockMode(0), LaunchPad::kTrigger);
}

TEST_F(LaunchPadProtocolTest, FactoryPatternColorsComeFromTheGeneratedResource) {
    const auto path = files::resourcePath("FactoryColors", "dat");
    ASSERT_TRUE(path);
    std::ifstream in(*path, std::ios::binary);
    const std::vector<uint8_t> table((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Four factory banks of 128 patterns with one byte each make 512.
    ASSERT_EQ(table.size(), 512u);
    for (int bank = 1; bank <= 4; ++bank)
        for (int index : {0, 1, 17, 127}) {
            // Factory banks count from 1 and the table from 0, so pattern 17 of bank 2 is byte 128
            // + 17 = 145.
            EXPECT_EQ(pad.patternColor(bank << 12 | index), table[size_t((bank - 1) * 128 + index)]);
            EXPECT_LE(pad.patternColor(bank << 12 | index), 15);
        }
    // A damaged resource gives the default colour, not an index past the palette.
    const std::filesystem::path folder = root.path() / "damaged-resources";
    std::filesystem::create_directories(folder);
    // Ten bytes of 200 cover two kinds of damage: index 3 is in the file but its value is out of
    // range, and index 100 lies past the end.
    std::ofstream(folder / "FactoryColors.dat", std::ios::binary) << std::string(10, char(200));
    files::setResourceFolderForTesting(folder);
    // The colours are read while the driver is built, so the real folder can be restored straight
    // afterwards. Restoring it before the checks also keeps a failure from leaving later tests
    // with the damaged one.
    LaunchPad damaged{engine()};
    files::resetResourceFolderForTesting();
    EXPECT_EQ(damaged.patternColor(1 << 12 | 3), LaunchPad::kDefaultPatternColor);
    EXPECT_EQ(damaged.patternColor(1 << 12 | 100), LaunchPad::kDefaultPatternColor) << "past the short file";
}

TEST(LaunchPadColors, PartColorTable) {
    // Part colours run from 1 to 9. The neighbours 0 and 10 must give 0, a dark LED, and not read
    // outside the table.
    struct Case {
        int color, shade, palette;
    } cases[] = {{1, 1, 45}, {2, 0, 4}, {8, 3, 11}, {9, 3, 1}, {9, 0, 3}, {9, 1, 2}, {0, 1, 0}, {10, 1, 0}};
    for (const Case& c : cases) EXPECT_EQ(LaunchPad::lpPartColor(c.color, c.shade), c.palette);
}

}  // namespace
}  // namespace tonvaro::test
