// The mixer page (page layer 1). Its strips and master section are built
// with the mixer itself; until then the page is empty and these redraw
// nothing.
#include "plugin/ui/SKMainLayer.h"

namespace tonvaro {

void SKMainLayer::refreshMixer() {
    for (int part = 0; part < 16; ++part) refreshMixerChannel(part);
}

void SKMainLayer::refreshMixerChannel(int) {}

void SKMainLayer::updateMixer() {}

// Renaming a pattern belongs to the edit commands.
void SKMainLayer::rename() {}

}  // namespace tonvaro
