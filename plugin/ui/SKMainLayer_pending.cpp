// Placeholders for the panel's parameter path, transport and touch routing,
// which are built in their own files; this file goes when they land.
#include "plugin/ui/SKMainLayer.h"

namespace tonvaro {

void SKMainLayer::safeSetParameter(QBParam, float) {}
float SKMainLayer::safeSetDefaultParameterValue(QBParam) { return 0; }
void SKMainLayer::setMidiLearnControl(std::shared_ptr<SKControl>) {}
void SKMainLayer::saveMidiLearn() {}
void SKMainLayer::cancelMidiLearn() {}
void SKMainLayer::specialMidiControl(int32_t, int32_t, int32_t) {}
void SKMainLayer::transportButton(int) {}
void SKMainLayer::loopButtonPressed() {}
void SKMainLayer::loopButtonReleased() {}
void SKMainLayer::updateTransportButtons() {}
void SKMainLayer::lightUpThePlay() {}
void SKMainLayer::changeTapOrLoop() {}
void SKMainLayer::mutesHaveChanged() {}
void SKMainLayer::openPattern(int32_t) {}
void SKMainLayer::openPattern2(int32_t) {}
std::optional<std::string> SKMainLayer::makeNameOfPattern(int32_t) const { return std::nullopt; }
void SKMainLayer::showPresetNameOfPattern(int32_t) {}
void SKMainLayer::showPresetName() {}
std::string SKMainLayer::stringByRemovingNonAsciiCharacters(const std::string& text) { return text; }
void SKMainLayer::touchesBegan(const std::vector<sg::Touch>&) {}
void SKMainLayer::touchesMoved(const std::vector<sg::Touch>&) {}
void SKMainLayer::touchesEnded(const std::vector<sg::Touch>&) {}
void SKMainLayer::touchesCancelled(const std::vector<sg::Touch>&) {}
void SKMainLayer::touchBegan(const TAVTouch&) {}
void SKMainLayer::touchMoved(const TAVTouch&) {}
void SKMainLayer::touchEnded(const TAVTouch&) {}
void SKMainLayer::releaseTouches() {}
void SKMainLayer::enterButton() {}
void SKMainLayer::exitButton() {}
void SKMainLayer::upButton() {}
void SKMainLayer::downButton() {}
void SKMainLayer::cancelShiftLock() {}

}  // namespace tonvaro
