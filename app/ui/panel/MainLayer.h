#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "app/ui/panel/DeviceClass.h"
#include "app/ui/panel/PanelScreenServices.h"
#include "app/ui/panel/PanelSettings.h"
#include "engine/core/FrontPanelServices.h"
#include "panel/PartMeter.h"
#include "platform/sg/Node.h"

namespace tonvaro {

class AppEngine;
class PanelContent;
class SettingsHost;

// The app's front panel: one per process. Construction restores what the
// last run left in the options file and builds the panel's background, the
// screen's frame and (through PanelContent) the pages and the screen; the
// frame loop polls the engine and hands what changed to the controls.
//
// It is the engine's front panel while it exists: the engine's requests
// (drained on the main thread) and its direct calls reach it through
// FrontPanelServices.
class MainLayer : public sg::Node, public FrontPanelServices {
public:
    MainLayer(AppEngine& engine, SettingsHost& host, PanelContent& content, const DeviceClass& device);
    ~MainLayer() override;

    // One frame of `dt` seconds.
    void update(double dt);
    // "StartSuccessful" on disk; run once, 3 s after construction.
    void markSuccessfulStart();
    // The panel's state and every setting to the options file.
    void saveSettings();

    // Opens a pattern (or song position) into the background bank; the render
    // thread switches it in.
    void openPattern(int32_t code);
    // The current part 0-15 (others are ignored).
    void selectPart(int part);
    // Opens a browsing mode of the screen (0 closes it; 1-7 as the screen
    // numbers them); asking for the open mode again closes it.
    void enterSelectionMode(int mode);
    // SHIFT held or let go; the engine's copy is what the render thread reads.
    void setShiftHeld(bool held);

    // FrontPanelServices
    void openPattern2(int32_t code) override;
    void updateTransportButtons() override;
    void mutesHaveChanged() override;
    void displayPadMode() override;
    void selectPart2(int32_t part) override;
    void tempoChanged() override;
    void specialMidiControl(int32_t command, int32_t value, int32_t kind) override;
    void showPresetName() override;
    void stopRecording() override;
    void showParameter2(int32_t address) override;
    void changeTapOrLoop() override;
    void transportButton(int action) override;
    bool shiftHeld() const override { return shiftHeld_; }
    ScreenServices* screen() override;

    int frameCount() const { return frameCount_; }
    void setFrameCount(int count) { frameCount_ = count; }
    // 1 at the 120-frames-per-second tier, else 0.
    int frameCountShift() const { return frameCountShift_; }
    float smoothedFrameRate() const { return smoothedFrameRate_; }
    PanelState& state() { return state_; }
    const MidiDeviceNames& midiDevices() const { return midi_; }
    MidiDeviceNames& midiDevices() { return midi_; }
    const DeviceClass& device() const { return device_; }
    AppEngine& engine() { return engine_; }
    // The nodes the pages of controls live in: 0 the edit page with the
    // screen, 1 the mixer, 2 empty; the pages show one at a time.
    const std::shared_ptr<sg::Node>& pageLayer(int index) const { return pagelayer_[size_t(index)]; }
    // Notched phones and wide tablets: the left margin in view points and
    // the width the panel's right-hand controls are laid out in.
    float iphxMargin() const { return iphxMargin_; }
    float iphxW() const { return iphxW_; }

    static constexpr double kStartMarkSeconds = 3.0;
    // Frames a browsing mode stays open untouched (at 60 frames per second).
    static constexpr int kMenuIdleFrames = 3600;

private:
    void emptyRefreshRing();
    void addBackground();
    void addPageLayers();
    void addScreenFrame();
    void addBlacking();
    void applyStoredSkin();
    void importPendingPattern();
    void followPatternChange();
    void followCursor();
    void flashTapOnBeat();
    void kickSpeaker();
    void updatePartMeter();
    void closeIdleMenu();
    void drainRefreshRing();

    AppEngine& engine_;
    SettingsHost& host_;
    PanelContent& content_;
    DeviceClass device_;
    PanelState state_;
    MidiDeviceNames midi_;
    std::array<std::shared_ptr<sg::Node>, 3> pagelayer_;
    float iphxMargin_ = 0;
    float iphxW_ = 720;
    int frameCount_ = 0;
    int frameCountShift_ = 0;
    float smoothedFrameRate_ = 0;
    double sinceStart_ = 0;
    bool startMarked_ = false;
    bool shiftHeld_ = false;
    int lastFollowPage_ = -1;
    int tapButtonCounter_ = 0;
    // Rebuilt when the frame-rate tier changes, so its hold keeps its time.
    std::optional<PartMeter> partMeter_;
    int partMeterShift_ = -1;
    PanelScreenServices screenServices_;
};

}  // namespace tonvaro
