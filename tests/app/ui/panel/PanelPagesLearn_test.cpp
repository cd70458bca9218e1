#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>

#include "app/midi/TAVMidi.h"
#include "app/ui/widgets/QBChannel.h"
#include "app/ui/widgets/RKKnob.h"
#include "app/ui/widgets/RKPad.h"
#include "platform/midi/MidiOutput.h"
#include "platform/midi/MidiPorts.h"
#include "platform/time/HostTime.h"
#include "tests/app/ui/panel/PagesOnAppFixture.h"

// MIDI learn on the app's panel: arming a control, what the screen says,
// keeping or dropping what was learned, the wait running out, and panel
// buttons played by the controllers learned to them.
namespace tonvaro::test {
namespace {

using namespace std::chrono_literals;

constexpr int32_t kPlay = 0x8001, kUndo = 0x8018, kSoloOfPart3 = 0x8240 + 3;
constexpr int32_t kCutoff = 12, kResonance = 13, kFilterEnvelope = 14;

class PanelPagesLearn : public PagesOnAppTest {
protected:
    // A controller as the render thread takes it from MIDI input, and the
    // panel requests it leaves, carried out as the main thread does.
    void controller(int32_t cc, int32_t value) {
        engine().midiControlChange(cc, float(value) / 127, 0);
        engine().drainPanelRequests(engine().getMainlayer());
    }
    void arm(const std::shared_ptr<sg::Node>& control) {
        pages().setMidiLearnControl(std::dynamic_pointer_cast<AppControl>(control));
    }
    // WRITE keeps what was learned; a touch elsewhere (a pad) drops it.
    void tapWrite() { tap(*findControl<RKButton>([](const RKButton& b) { return b.text() == "WRITE"; })); }
    void tapPad() { tap(*findControl<RKPad>([](const RKPad&) { return true; })); }
};

TEST_F(PanelPagesLearn, ArmingTellsTheControllerAlreadyMappedOrCancelsWithoutALearnCode) {
    engine().midimaptypes[74] = 1;  // the default map has the cutoff on controller 74
    arm(knobFor(kCutoff));
    EXPECT_EQ(message(), "Midi Learn CC: 74 [ofs]");
    EXPECT_TRUE(pages().midiLearnArmed());
    EXPECT_TRUE(pages().midiLearnControl()->blink());
    EXPECT_EQ(engine().midiLearnParameter, kCutoff);

    arm(buttonWithCode(kPlay));
    EXPECT_EQ(message(), "Midi Learn CC: N/A");
    EXPECT_FALSE(knobFor(kCutoff)->blink()) << "the first control stops blinking";

    // The mixer's LIMITER has neither a learn code nor a parameter.
    pages().openPage(1);
    arm(pages().limButton()->shared_from_this());
    EXPECT_EQ(message(), "Midi Learn cancelled.");
    EXPECT_FALSE(pages().midiLearnArmed());
}

// In Omni mode the controllers play the current part, and the screen names
// what moved; in Poly mode a channel is a part, and learning from another
// channel brings that part forward.
TEST_F(PanelPagesLearn, ControllersShowTheirParameterInOmniAndPickThePartInPolyLearning) {
    engine().globals.SMidiMode = 1;
    pages().selectPart(2);
    controller(74, 100);  // the default map has the cutoff on controller 74
    EXPECT_EQ(message(), "Filter Cutoff: 100");
    EXPECT_NEAR(engine().getParameter(2 * 64 + kCutoff), 100.0f / 127, 1e-6);

    engine().globals.SMidiMode = 0;
    pages().showMessage("");
    controller(74, 20);
    EXPECT_EQ(message(), "") << "in Poly mode a moved controller is not announced";

    arm(knobFor(kResonance));
    engine().midiControlChange(21, 0.5f, 5);
    engine().drainPanelRequests(engine().getMainlayer());
    EXPECT_EQ(engine().curPart, 5);
    pages().cancelMidiLearn();
    engine().globals.SMidiMode = 1;
    arm(knobFor(kResonance));
    engine().midiControlChange(21, 0.5f, 9);
    engine().drainPanelRequests(engine().getMainlayer());
    EXPECT_EQ(engine().curPart, 5) << "in Omni mode the channel names no part";
}

TEST_F(PanelPagesLearn, CancellingDropsEverythingLearnedSinceTheLastSave) {
    arm(knobFor(kCutoff));
    controller(30, 64);
    tapWrite();
    EXPECT_EQ(message(), "Midi Learn saved");
    EXPECT_EQ(engine().midimap[30], kCutoff);

    arm(knobFor(kResonance));
    controller(31, 64);
    arm(knobFor(kFilterEnvelope));  // the resonance's controller is kept in memory
    EXPECT_EQ(engine().midimap[31], kResonance);
    controller(32, 64);
    tapPad();
    EXPECT_EQ(message(), "Midi Learn cancelled.");
    EXPECT_EQ(engine().midimap[30], kCutoff);
    EXPECT_NE(engine().midimap[31], kResonance);
    EXPECT_NE(engine().midimap[32], kFilterEnvelope);
}

TEST_F(PanelPagesLearn, ALearnWithoutAControllerEndsAfterFifteenSecondsAtEitherFrameRate) {
    for (const double frameSeconds : {1.0 / 60, 1.0 / 120}) {
        frames(60, frameSeconds);  // the frame-rate tier settles
        const int waitFrames = pages().frameCountShift() == 1 ? 1800 : 900;
        arm(knobFor(kCutoff));
        for (int i = 0; i < waitFrames; ++i) pages().midiLearnFrame();
        EXPECT_TRUE(pages().midiLearnArmed()) << frameSeconds;
        pages().midiLearnFrame();
        EXPECT_FALSE(pages().midiLearnArmed()) << frameSeconds;
        EXPECT_EQ(message(), "Midi Learn cancelled.");
    }

    // A controller caught shows, and the learn then waits for WRITE.
    arm(knobFor(kCutoff));
    for (int i = 0; i < 800; ++i) pages().midiLearnFrame();
    controller(21, 90);
    for (int i = 0; i < 1000; ++i) pages().midiLearnFrame();
    EXPECT_TRUE(pages().midiLearnArmed());
    EXPECT_EQ(message(), "Midi Learn CC: 21");
}

TEST_F(PanelPagesLearn, LearnButtonsDecidesWhetherAControllerHoldsOrClicksAPanelButton) {
    std::shared_ptr<RKButton> play = buttonWithCode(kPlay);
    int presses = 0;
    play->handler = [&presses, original = play->handler](RKButton& b) {
        ++presses;
        if (original) original(b);
    };
    engine().midimap[40] = uint16_t(kPlay);
    const struct {
        int learnButtons, value;
        bool pressedAfter;
        int presses;
    } steps[] = {
        {0, 127, true, 1}, {0, 0, false, 1},   // a held switch: down, then up
        {1, 127, false, 2}, {1, 0, false, 3},  // every message a full click
    };
    for (const auto& s : steps) {
        engine().globals.SLearnButtons = s.learnButtons;
        controller(40, s.value);
        EXPECT_EQ(play->pressed(), s.pressedAfter) << s.learnButtons << " " << s.value;
        EXPECT_EQ(presses, s.presses) << s.learnButtons << " " << s.value;
    }

    // UNDO played from MIDI; a strip's SOLO even before the mixer was shown.
    engine().midimap[41] = uint16_t(kUndo);
    controller(41, 127);
    EXPECT_EQ(message(), "Nothing to Undo");
    engine().midimap[42] = uint16_t(kSoloOfPart3);
    controller(42, 127);
    EXPECT_EQ(engine().solo & (1 << 3), 1 << 3);
}

// Port names of this test process alone: tests may run side by side on one server.
std::string own(const std::string& name) { return name + "-" + std::to_string(getpid()); }

TEST_F(PanelPagesLearn, AControllerLearnedFromADeviceToPlayPressesAndReleasesPlay) {
    if (midi::availableMidiApi() != midi::MidiApi::Jack) GTEST_SKIP() << "no JACK server is running";
    TAVMidi midiHost(engine(), midi::MidiApi::Jack, mainThread, own(TAVMidi::kClientName));
    midi::MidiOutput knobs(midi::MidiApi::Jack, own("knobs-device"));
    ASSERT_TRUE(knobs.openVirtual("Knobs"));
    midiHost.connectSource(own("knobs-device") + ":Knobs");
    for (int i = 0; i < 300 && !midiHost.sourceConnected(); ++i) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(midiHost.sourceConnected());
    // What the device sends reaches the engine's queue, then the render
    // thread, then the panel's requests: blocks are rendered until the
    // message has had its effect. A fresh connection may miss the first
    // messages, so the device repeats itself meanwhile.
    const auto send = [&](uint8_t value, auto arrived) {
        const uint8_t cc[] = {0xB0, 20, value};
        for (int i = 0; i < 300 && !arrived(); ++i) {
            if (i % 20 == 0) {
                ASSERT_TRUE(knobs.sendNow(cc, 3));
            }
            std::this_thread::sleep_for(10ms);
            now = hosttime::now();
            renderBlock();
            engine().drainPanelRequests(engine().getMainlayer());
        }
    };

    std::shared_ptr<RKButton> play = buttonWithCode(kPlay);
    arm(play);
    send(0, [&] { return engine().midiLearnCC == 20; });
    pages().midiLearnFrame();
    EXPECT_EQ(message(), "Midi Learn CC: 20");
    tapWrite();
    EXPECT_EQ(engine().midimap[20], kPlay);
    EXPECT_FALSE(play->blink());

    engine().globals.SLearnButtons = 0;
    send(127, [&] { return play->pressed(); });
    EXPECT_TRUE(play->pressed());
    send(0, [&] { return !play->pressed(); });
    EXPECT_FALSE(play->pressed());
}

}  // namespace
}  // namespace tonvaro::test
