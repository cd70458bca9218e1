#include "app/engine/AppEngine.h"
#include "app/audio/TAVAudio.h"
#include "app/midi/TAVMidi.h"
#include "app/ui/panel/AppController.h"
#include "app/ui/panel/PanelPages.h"

// Settings of the audio device and the MIDI ports that the screen and the
// settings page change: the screen hands them to the panel by name, and the
// controller, which owns the devices, carries them out.
namespace tonvaro {

void AppController::wireHostSettings() {
    PanelPages* pages = this->pages();
    if (!pages) return;
    pages->setPanelEffect(PanelEffect::SetBufferSize, [this](int setting, const std::string&) { host_.setBufferSize(setting); });
    pages->setPanelEffect(PanelEffect::ChangeSampleRate, [this](int rate, const std::string&) { host_.changeSampleRate(rate); });
    pages->setPanelEffect(PanelEffect::VirtualMidiIn, [this](int on, const std::string&) {
        if (!midi_) return;
        if (on) midi_->connectVirtualInputPort();
        else midi_->killVirtualInputPort();
    });
    pages->setPanelEffect(PanelEffect::VirtualMidiOut, [this](int on, const std::string&) {
        if (!midi_) return;
        if (on) midi_->connectVirtualOutputPort();
        else midi_->killVirtualOutputPort();
    });
}

}  // namespace tonvaro
