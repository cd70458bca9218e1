#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace tonvaro {

class AppEngine;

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

    explicit LaunchPad(AppEngine& engine);

    // How messages reach the device (the MIDI host sets it).
    void setMidiOut(MidiOut out) { midiOut_ = std::move(out); }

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

    // Bytes from the device's DAW source.
    void midiInput(const uint8_t* bytes, size_t length);
    void pressed(int control, int value);
    void pressPad(int pad, int value);

    // One frame: the LEDs wanted now, then those that changed.
    void update();
    void blackAllPads() { stateNew_.fill(0); }
    void setPad(int control, int ledValue);

    int blockMode(int block) const { return blockMode_[block & 3]; }
    void setBlockMode(int block, int mode) { blockMode_[block & 3] = mode; }
    uint16_t led(int control) const { return state_[control & 127]; }

    // The palette index of a part colour (1-9) at a shade (0 brightest, 1
    // normal, 3 dim); 0 for other colours.
    static int lpPartColor(int color, int shade);

private:
    struct PadNotes {
        int part = -1;
        int note[4] = {-1, -1, -1, -1};
        bool pressed = false;
    };

    void send(std::initializer_list<uint8_t> bytes);
    void sysex(const uint8_t* body, size_t length);
    void released(int pad);
    void displayBlock(int block);
    void displaySelector();
    void setPadMode(int button);
    void rotateBlocks(bool down);
    void sendChangedLeds();
    // The block (0-3) and pad index (0-15) of a grid pad; false off the grid.
    static bool padInBlock(int pad, int& block, int& index);
    static int padOfBlock(int block, int index);

    AppEngine& engine_;
    MidiOut midiOut_;
    bool connected_ = false, confirmed_ = false, shift_ = false, veloOn_ = true;
    int layout_ = 0, frameCount_ = 0;
    std::array<int, 4> blockMode_ = {kTrigger, kNone, kNone, kNone};
    std::array<uint16_t, kControls> state_{}, stateNew_{};
    std::array<PadNotes, kPads> padsMidiData_{};
};

}  // namespace tonvaro
