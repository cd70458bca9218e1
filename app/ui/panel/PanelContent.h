#pragma once

#include <array>
#include <string>

#include "engine/core/QBParam.h"

namespace tonvaro {

class MainLayer;
class QBScreen;

// The pages of controls and the screen that the front panel's spine builds
// and drives: the spine owns construction order, the frame loop and the
// stored state, and calls into these for what they draw. Main thread only.
class PanelContent {
public:
    virtual ~PanelContent() = default;

    // Builds the pages, the mixer and the screen into the panel.
    virtual void build(MainLayer& panel) = 0;
    // The screen build() made, or null before it.
    virtual QBScreen* screen() const = 0;
    virtual void setPadMode(int mode) = 0;
    virtual void selectPart(int part) = 0;
    virtual void openPage(int page) = 0;
    virtual void changeSkinPresetTo(int preset) = 0;
    // Opens a pattern or song position by the panel's rules; false when this
    // content has none and the spine opens it plainly.
    virtual bool openPattern(int32_t /*code*/) { return false; }

    // Per frame: the cursors and pads; a parameter the engine changed.
    virtual void displayCursorsAndPads() = 0;
    virtual void updateControlWithParameter(QBParam address) = 0;
    // Another pattern became current: every control re-read.
    virtual void patternChanged() = 0;
    // Per frame, before the engine's changes are read: blinking lights and
    // the touch pad's motion.
    virtual void updateControls() {}
    // The buttons' captions follow the Song Mode setting.
    virtual void enterSongMode() {}

    // What the pages' buttons and lights do when the engine asks: the
    // transport (0 stop, 1 play/pause, 2 record, 3 tap), the PLAY and REC
    // lights, the 4th transport button's role, the pad-mode lights, the
    // mixer, a MIDI-learned command, and a recording the engine ended.
    virtual void transportButton(int action) = 0;
    virtual void updateTransportButtons() = 0;
    virtual void changeTapOrLoop() = 0;
    virtual void displayPadMode() = 0;
    virtual void refreshMixer() = 0;
    // Per frame while the mixer page is shown: meters and strips.
    virtual void updateMixer() = 0;
    virtual void specialMidiControl(int32_t command, int32_t value, int32_t kind) = 0;
    virtual void stopRecording() = 0;
    // A part parameter's name and value on the screen, as a control shows
    // them while it moves.
    virtual void showParameter(QBParam /*address*/) {}
    // The 4th transport button's light (TAP or loop), 0 off or 1 lit.
    virtual void setTapLight(int value) = 0;
    // The touch pad's speaker moves with a kick of this amplitude.
    virtual void blowSpeaker(float amplitude) = 0;
    // The current part's level meter: its ten segments' opacities, lowest
    // first.
    virtual void showPartMeter(const std::array<float, 10>& opacities) = 0;
    // The WAVE, FILTER, MOD, IFX and ENTER lights for a selection mode (0
    // all dark).
    virtual void lightSelectionMode(int mode) = 0;

    // Share archives opened from outside, imported with the screen's own
    // dialogs.
    virtual void importPatternFile(const std::string& path) = 0;
    virtual void importBankFile(const std::string& path) = 0;
    virtual void importSongFile(const std::string& path) = 0;
    // Sample files were added to the documents folder: a sample browser on
    // screen lists them again.
    virtual void sampleFilesChanged() = 0;
};

}  // namespace tonvaro
