#include "app/ui/panel/PanelPages.h"

namespace tonvaro {

void PanelPages::refreshMixer() {}

void PanelPages::stopRecording() {}

void PanelPages::showParameter(QBParam) {}

}  // namespace tonvaro
