#pragma once

#include <cstdint>
#include <memory>

#include "app/ui/panel/DeviceClass.h"
#include "app/ui/panel/PanelSettings.h"
#include "platform/sg/Node.h"

namespace tonvaro {

class AppEngine;
class PanelContent;
class SettingsHost;

// The app's front panel: one per process. Construction restores what the
// last run left in the options file and builds the panel's background, the
// screen's frame and (through PanelContent) the pages and the screen; the
// frame loop polls the engine and hands what changed to the controls.
class MainLayer : public sg::Node {
public:
    MainLayer(AppEngine& engine, SettingsHost& host, PanelContent& content, const DeviceClass& device);

    // One frame of `dt` seconds.
    void update(double dt);
    // "StartSuccessful" on disk; run once, 3 s after construction.
    void markSuccessfulStart();
    // The panel's state and every setting to the options file.
    void saveSettings();

    // Opens a pattern (or song position) into the background bank; the render
    // thread switches it in.
    void openPattern(int32_t code);

    int frameCount() const { return frameCount_; }
    // 1 at the 120-frames-per-second tier, else 0.
    int frameCountShift() const { return frameCountShift_; }
    float smoothedFrameRate() const { return smoothedFrameRate_; }
    PanelState& state() { return state_; }
    const MidiDeviceNames& midiDevices() const { return midi_; }
    const DeviceClass& device() const { return device_; }
    AppEngine& engine() { return engine_; }

    static constexpr double kStartMarkSeconds = 3.0;

private:
    void emptyRefreshRing();
    void addBackground();
    void addScreenFrame();
    void addBlacking();
    void applyStoredSkin();
    void importPendingPattern();
    void followPatternChange();
    void drainRefreshRing();

    AppEngine& engine_;
    SettingsHost& host_;
    PanelContent& content_;
    DeviceClass device_;
    PanelState state_;
    MidiDeviceNames midi_;
    float iphxMargin_ = 0;
    float iphxW_ = 720;
    int frameCount_ = 0;
    int frameCountShift_ = 0;
    float smoothedFrameRate_ = 0;
    double sinceStart_ = 0;
    bool startMarked_ = false;
};

}  // namespace tonvaro
