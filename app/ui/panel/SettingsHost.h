#pragma once

#include <string>

namespace tonvaro {

// What the stored settings ask of the app's devices when they are applied:
// the audio host's rate and buffer, and the MIDI host's connections. Main
// thread only.
class SettingsHost {
public:
    virtual ~SettingsHost() = default;

    // The audio device's current rate (the "SampleRate" default).
    virtual double currentSampleRate() const = 0;
    virtual void changeSampleRate(double rate) = 0;
    // Settings 1-4: 128 to 1024 frames.
    virtual void setBufferSize(int setting) = 0;

    // "No Device" connects none.
    virtual void connectMidiSource(const std::string& name) = 0;
    virtual void connectMidiDestination(const std::string& name) = 0;
    virtual void connectVirtualInputPort() = 0;
    virtual void connectVirtualOutputPort() = 0;
};

}  // namespace tonvaro
