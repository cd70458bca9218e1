#include "plugin/ui/SKValueControl.h"

#include "plugin/ui/TAVTouch.h"
#include "plugin/ui/WidgetPanel.h"

namespace tonvaro {

bool SKValueControl::refusesTouch() const {
    if (drag) return true;
    const sg::Node* up = parent();
    return up && (up->isHidden() || up->hasActions());
}

bool SKValueControl::ownsTouch(const TAVTouch& touch) const { return ownsTouchId(touch.hash()); }

void SKValueControl::beginGesture(const TAVTouch& touch, sg::Point position, float position01,
                                  const GestureStyle& style) {
    auto panel = mainlayer();
    startpos = position;
    ValueGesture::beginGesture(panel.get(), panel && panel->midiLearnControl(), touch.hash(), now(), position01,
                               {parameter, resolvedAddress(), definition()}, plainValue(), style);
}

void SKValueControl::reanchor(sg::Point position, float position01) {
    anchorAt(mainlayer().get(), position01);
    startpos = position;
}

bool SKValueControl::shiftChanged() const { return ValueGesture::shiftChanged(mainlayer().get()); }

bool SKValueControl::endGesture(const GestureStyle& style) { return ValueGesture::endGesture(mainlayer().get(), style); }

void SKValueControl::sendPlainValue(float value) {
    sendValue(mainlayer().get(), resolvedAddress(), definition(), value);
}

bool SKValueControl::anyPadHeld() const {
    auto panel = mainlayer();
    return panel && panel->anyPadPressed();
}

}  // namespace tonvaro
