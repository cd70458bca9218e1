#pragma once

#include <string>

#include "app/ui/panel/SettingsHost.h"

namespace tonvaro {

class TAVAudio;
class TAVMidi;

// The stored settings carried to the app's devices: the audio host's rate
// and buffer, and the MIDI host's connections (only remembered without a
// MIDI host, on a machine without a MIDI system). The window's run and the
// headless run both apply the settings through it. Main thread only.
class DeviceSettingsHost : public SettingsHost {
public:
    explicit DeviceSettingsHost(TAVAudio& audio) : audio_(audio) {}

    // The MIDI host the stored settings connect; set before they are applied.
    void setMidiHost(TAVMidi* midi) { midi_ = midi; }
    TAVMidi* midiHost() const { return midi_; }

    double currentSampleRate() const override;
    void changeSampleRate(double rate) override;
    void setBufferSize(int setting) override;
    void connectMidiSource(const std::string& name) override;
    void connectMidiDestination(const std::string& name) override;
    void connectVirtualInputPort() override;
    void connectVirtualOutputPort() override;

protected:
    TAVAudio& audio_;
    TAVMidi* midi_ = nullptr;
};

}  // namespace tonvaro
