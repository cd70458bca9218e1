#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "app/midi/LaunchPadPanel.h"

namespace tonvaro {

class AppEngine;
class LaunchPad;
class MainLayer;
class PanelPages;

// The app's front panel as the Launchpad driver sees it: pad modes, the
// pads' notes and chords, part selection, transport, patterns, undo, the
// mixer page and the record button go to the panel pages and their
// MainLayer, so the device works as a second front panel. Main thread only.
class PanelPagesLaunchPad : public LaunchPadPanel {
public:
    // `shown` tells whether the panel is on screen (its frames run).
    PanelPagesLaunchPad(PanelPages& pages, MainLayer& panel, AppEngine& engine, std::function<bool()> shown);
    ~PanelPagesLaunchPad() override;
    PanelPagesLaunchPad(const PanelPagesLaunchPad&) = delete;
    PanelPagesLaunchPad& operator=(const PanelPagesLaunchPad&) = delete;

    // Gives the driver this panel until it is attached elsewhere or this
    // adapter ends.
    void attach(LaunchPad& launchpad);

    int padMode() const override;
    void setPadMode(int mode) override;
    int keysNote(int pad) const override;
    std::array<int, 4> chordNotes(int pad) const override;
    void showMessage(const std::string& text) override;
    void selectPart(int part) override;
    void transportButton(int button) override;
    int patternsInBank(int bank) const override;
    bool patternExists(int32_t code) const override;
    void openPattern(int32_t code) override;
    void addUndoForPart(int part) override;
    void clearPart(int part) override;
    void undoRedo(bool redo) override;
    void writeButton() override;
    void showPresetName() override;
    int jumpSyncMode() const override { return jumpSyncMode_; }
    void setJumpSyncMode(int mode) override { jumpSyncMode_ = mode; }
    void showRecordingAutomation(bool recording) override;
    void openMixerPage(bool open) override;
    void refreshMixer() override;
    void setLaunchpadCursor(int firstStrip) override { cursor_ = firstStrip; }
    bool inBackground() const override;

    int launchpadCursor() const { return cursor_; }

private:
    PanelPages& pages_;
    MainLayer& panel_;
    AppEngine& engine_;
    std::function<bool()> shown_;
    LaunchPad* launchpad_ = nullptr;
    int jumpSyncMode_ = 0;
    int cursor_ = -1;
};

}  // namespace tonvaro
