#include "app/ui/panel/DeviceSettingsHost.h"

#include "app/audio/TAVAudio.h"
#include "app/midi/TAVMidi.h"

namespace tonvaro {

double DeviceSettingsHost::currentSampleRate() const { return audio_.sampleRate(); }
void DeviceSettingsHost::changeSampleRate(double rate) { audio_.changeSampleRate(rate); }
void DeviceSettingsHost::setBufferSize(int setting) { audio_.setBufferSize(setting); }

void DeviceSettingsHost::connectMidiSource(const std::string& name) {
    if (midi_) midi_->connectSource(name);
}

void DeviceSettingsHost::connectMidiDestination(const std::string& name) {
    if (midi_) midi_->connectDestination(name);
}

void DeviceSettingsHost::connectVirtualInputPort() {
    if (midi_) midi_->connectVirtualInputPort();
}

void DeviceSettingsHost::connectVirtualOutputPort() {
    if (midi_) midi_->connectVirtualOutputPort();
}

}  // namespace tonvaro
