#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "app/midi/LaunchPadScreenSaver.h"

namespace tonvaro {

class AppEngine;
class LaunchPadPanel;
struct one_note;

// Drives a Launchpad Pro MK3 as a second front panel: puts it into its DAW
// session mode, keeps every LED in step with the instrument frame by frame
// (only changed LEDs are sent) and turns pad and button presses into the
// panel's actions. Everything runs on the main thread; the MIDI host posts
// the device's input there.
class LaunchPad {
public:
    using MidiOut = std::function<void(const uint8_t* bytes, size_t length)>;

    static constexpr int kControls = 128;
    static constexpr int kPads = 89;  // LED numbers 0-88 that a pad can have
    // Pad modes of a grid block, in the front panel's numbering.
    static constexpr int kMute = 0, kTrigger = 1, kSeq = 2, kKeys = 3, kChords = 5, kJump = 6, kErase = 7,
                         kSlice = 8, kNone = -1;
    // Pages of the device.
    static constexpr int kPadsPage = 0, kMutePage = 1, kSoloPage = 2, kVolumePage = 3, kPanPage = 4, kSendPage = 5,
                         kPartColorPage = 9, kPatternsPage = 10, kPatternColorPage = 11;
    // What the row 101-108 shows in pads mode.
    static constexpr int kPadModeSelector = 0, kBarSelector = 1;
    static constexpr int kUserPatterns = 256, kFactoryBanks = 4, kFactoryPatterns = 128;
    static constexpr uint8_t kDefaultPatternColor = 6;
    static constexpr int kOffColor = 103;  // an inactive function button

    explicit LaunchPad(AppEngine& engine);

    // How messages reach the device (the MIDI host sets it).
    void setMidiOut(MidiOut out) { midiOut_ = std::move(out); }
    // The app's front panel, or none.
    void setPanel(LaunchPadPanel* panel) { panel_ = panel; }

    // Both DAW ports are there: ask who it is, enter session mode, send
    // every LED once.
    void connected();
    void disconnected();
    bool isConnected() const { return connected_; }
    bool isConfirmed() const { return confirmed_; }

    void enterDawSessionMode();
    // Only to a device that answered as a Launchpad Pro MK3.
    void exitDawSessionMode();
    void selectLayout(int layout, int page);
    // The device's note and drum-rack layouts follow the notes it is sent.
    void selectNoteDrumrackMode();

    // Bytes from the device's DAW source.
    void midiInput(const uint8_t* bytes, size_t length);
    void pressed(int control, int value);
    void pressPad(int pad, int value);
    // The device reports the layout it shows: its keyboard layouts (2, 4)
    // play the front panel's KEYS, the session layout (0) restores the pad
    // mode from before.
    void layoutChanged(int layout);
    // A fader of the fader layout: controllers 0-15 levels, 16-31 pans,
    // 32-47 sends of parts 1-16.
    void faderActivity(int controller, int value);

    // One frame: the LEDs wanted now, then those that changed. Until the
    // device answers the inquiry, only the inquiry now and then.
    void update();
    void blackAllPads() { stateNew_.fill(0); }
    void setPad(int control, int ledValue);

    int blockMode(int block) const { return blockMode_[block & 3]; }
    void setBlockMode(int block, int mode) { blockMode_[block & 3] = mode; }
    int page() const { return mode_; }
    int patternBank() const { return patternBank_; }
    int patternBankPage() const { return patternBankPage_; }
    int selectorMode() const { return selectorMode_; }
    // The jump state the driver shares with the front panel's pads.
    int jumpSyncMode() const;
    bool recordingMfx() const { return recordingMfx_; }
    uint16_t led(int control) const { return state_[control & 127]; }
    const LaunchPadScreenSaver& screenSaver() const { return screenSaver_; }

    // The colour (0-15) of a pattern: user patterns 0-255, factory patterns
    // by bank (1-4) × 4096 + index.
    int patternColor(int32_t code) const;

    // "LP_Settings" in the shared options: the block modes and the user
    // patterns' colours; a missing or damaged entry keeps the defaults.
    void loadSettings();
    void saveSettings() const;

    // The palette index of a part colour (1-9) at a shade (0 brightest, 1
    // normal, 3 dim); 0 for other colours.
    static int lpPartColor(int color, int shade);
    // The palette index of a pattern colour 0-15.
    static int lpPatternPalette(int color);
    // The meter's lit rows (count 0-7, -1 none) for a level.
    static int meterCount(float level);

private:
    struct PadNotes {
        int part = -1;
        int note[4] = {-1, -1, -1, -1};
        bool pressed = false;
    };

    void send(std::initializer_list<uint8_t> bytes);
    // A frame while the device has not answered who it is.
    void askAgain();
    void sysex(const uint8_t* body, size_t length);
    void showHint(const std::string& text);
    void showMessage(const std::string& text);
    int panelPadMode() const;

    // Buttons (LaunchPad_input.cpp).
    void released(int pad);
    void pressedInPadsPage(int control);
    void pressedOnMixerPage(int control);
    void setPadMode(int button);
    void giveBlockModeToPanel(int mode);
    void selectPart(int part);
    bool pressedInKeyboardLayout(int control);
    void rotateBlocks(bool down);
    void toggleSelector();
    void togglePage(int page);
    void stepPart(int delta);
    void stepOctave(int delta);
    void pressedWithShift(int control);
    // Rewrites every step of the current part that is on, after an undo entry.
    template <typename Edit>
    void editSteps(Edit edit);
    // Grid pads by block mode.
    void pressMute(int index, int velocity);
    void pressTrigger(int pad, int index, int velocity);
    void pressSeq(int index);
    void pressKeys(int pad, int index, int velocity);
    void pressChords(int pad, int block, int index, int velocity);
    void pressJump(int pad, int index, int velocity);
    void pressSlice(int pad, int index, int velocity);
    void setJumpSyncMode(int mode);
    // 108 while pads wait for a jump: resynchronise now, or at the release
    // of the last held JUMP pad.
    void jumpResync();
    void endJump(int pad, int block, int index);
    bool anyPadHeldInBlocksOf(int mode) const;
    // Undo sessions that group SEQ toggles and live erase while their pads
    // are held.
    void beginUndoSession(uint32_t& session);
    void endUndoSession(uint32_t& session);
    void playNotes(int pad, int part, std::initializer_list<int> notes, int velocity);
    int padVelocity(int value) const;
    int triggerNote(int part) const;

    // Fader layout (LaunchPad_faders.cpp).
    bool onFaderPage() const;
    void toggleFaderPage(int mode);
    void setupFaderBank();
    void sendFaderValues();
    void moveFaderParts(int delta);
    void displayFaderPage();
    // Patterns page (LaunchPad_patterns.cpp).
    void openPatternsPage();
    bool songPage() const;
    void pressSongPosition(int index);
    void displaySongPositions();
    bool patternChanged() const;
    void pressedInPatternsPage(int control);
    void pressPattern(int pad, int velocity);
    void pressPatternColor(int pad);
    void displayPatternsPage();
    void displayPatternColorPage();
    int pagesInBank() const;
    int32_t patternOfPad(int pad) const;
    uint8_t* currentPatternColor();
    // Arpeggiator control (LaunchPad_arp.cpp).
    bool isArpCell(int pad) const;
    bool arpArmed() const;
    void toggleArpControl();
    void pressArpCell(int pad);
    // Gives the running arpeggiator a pad's notes on a part (replacing its
    // notes, or adding them).
    void giveArpeggiatorNotes(int pad, int part, std::initializer_list<int> notes, bool replace);
    void arpReleased(int pad, int block);
    int howManyPressedPadsInBlock(int block) const;
    void displayArp();
    int arpButtonLed() const;
    // Master effect XY pad (LaunchPad_mfx.cpp).
    bool isXyPad(int pad) const;
    void toggleMfxControl();
    void toggleMfxHold();
    void pressXy(int pad);
    void releaseXy(int pad);
    void beginXyRecording();
    void stopXyRecording();
    void bypassXyAutomation(bool bypass);
    void displayXy();
    int mfxButtonLed() const;
    int mfxHoldLed() const;
    // Part colour select, while 69 is held.
    void pressPartColor(int pad);
    void displayPartColorPage();

    // Frame rendering (LaunchPad_display.cpp).
    void displayPadsPage();
    void displayMixerPage();
    void displayBlock(int block);
    int seqLed(int index) const;
    void displaySelector();
    void drawMeters();
    void setLevelMeter(int count, int column);
    void liveErase();
    // Frame work for the front panel: the playing bar while it is not shown;
    // its mixer page and the marker of the strips the mixer pages show.
    void followCursorInBackground();
    void followOnPanel();
    // The part a mixer page shows in column 0-7: parts 9-16 come first when
    // the mixer's order puts them first.
    int mixerPart(int column) const { return (channelX_ + column) ^ xorParts_; }
    void sendChangedLeds();

    // The block (0-3) and pad index (0-15) of a grid pad; false off the grid.
    static bool padInBlock(int pad, int& block, int& index);
    static int padOfBlock(int block, int index);
    one_note& shownStep(int index);

    AppEngine& engine_;
    MidiOut midiOut_;
    LaunchPadPanel* panel_ = nullptr;
    bool connected_ = false, confirmed_ = false, shift_ = false, veloOn_ = true;
    int mode_ = kPadsPage, layout_ = 0, selectorMode_ = kPadModeSelector, channelX_ = 0;
    int frameCount_ = 0, arrowsHeld_ = 0, ownPadMode_ = kTrigger, lastPart_ = -1, lastPadMode_ = kNone,
        pageBeforeColors_ = kPadsPage, patternBank_ = 0, patternBankPage_ = 0;
    int unansweredFrames_ = 0, ownJumpSyncMode_ = 0, xorParts_ = 0, followedPage_ = -1, shownCursor_ = -1;
    uint32_t seqUndoSession_ = 0, eraseUndoSession_ = 0;
    bool recordingMfx_ = false, mixerShown_ = false;
    std::array<int, 4> blockMode_ = {kTrigger, kNone, kNone, kNone};
    std::array<uint16_t, kControls> state_{}, stateNew_{};
    std::array<PadNotes, kPads> padsMidiData_{};
    std::array<bool, kPads> jumping_{}, xyHeld_{}, arpCellHeld_{};
    std::array<int, kPads> arpNotes_;  // the note a KEYS pad gave the arpeggiator, or -1
    bool mfxOn_ = false, arpOn_ = false;
    int mfxHeld_ = 0, arpState_ = 0;
    std::array<uint8_t, kUserPatterns> patternColors_{};
    std::array<uint8_t, kFactoryBanks * kFactoryPatterns> patternColorsFactory_{};
    LaunchPadScreenSaver screenSaver_;
};

}  // namespace tonvaro
