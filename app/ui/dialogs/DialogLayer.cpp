/*
 * Places the export overlay and the document picker on the node given to attach() and splits
 * touches between them and the panel. The overlay is owned here, while the picker is only watched
 * through a weak reference, so picker() has to find out whether one is still up. handleTouch()
 * puts the overlay before the picker.
 */
#include "app/ui/dialogs/DialogLayer.h"

#include "app/ui/dialogs/ExportProgressOverlay.h"
#include "platform/sg/Node.h"
#include "platform/sg/Touch.h"

namespace tonvaro {

// Takes both off the node, which holds its children too and may live on after this object.
DialogLayer::~DialogLayer() {
    hideOverlay();
    if (auto shown = picker_.lock()) shown->removeFromParent();
}

bool DialogLayer::presentPicker(PanelDocumentPicker::Options options, PanelDocumentPicker::PickHandler onPick,
                                PanelDocumentPicker::CancelHandler onCancel) {
    if (!layer_ || picker()) return false;
    auto shown =
        std::make_shared<PanelDocumentPicker>(std::move(options), view_, std::move(onPick), std::move(onCancel));
    shown->setPosition({view_.width / 2, view_.height / 2});
    layer_->addChild(shown);
    picker_ = shown;
    return true;
}

// A picker that was answered has left the layer.
PanelDocumentPicker* DialogLayer::picker() const {
    auto shown = picker_.lock();
    return shown && shown->parent() ? shown.get() : nullptr;
}

ExportProgressOverlay& DialogLayer::showOverlay(std::function<void()> onCancel) {
    // A call while the overlay is up keeps it and only replaces the handler.
    onCancel_ = std::move(onCancel);
    if (!overlay_) {
        overlay_ = std::make_shared<ExportProgressOverlay>(view_);
        if (layer_) layer_->addChild(overlay_);
    }
    return *overlay_;
}

void DialogLayer::hideOverlay() {
    if (overlay_) overlay_->removeFromParent();
    overlay_.reset();
    // Destroys the handler, so a cancel handler must not call hideOverlay() itself while it runs.
    onCancel_ = nullptr;
}

bool DialogLayer::handleTouch(const sg::Touch& touch) {
    PanelDocumentPicker* shown = picker();
    if (!fingers_.takes(touch, overlay_ || shown)) return false;
    if (overlay_) {
        // Nothing else takes a touch put down while an export renders.
        if (touch.phase() == sg::TouchPhase::Began && overlay_->hitsCancel(touch.locationIn(*overlay_)) && onCancel_)
            onCancel_();
        return true;
    }
    if (!shown) return true;  // the picker was answered meanwhile
    switch (touch.phase()) {
        case sg::TouchPhase::Began:
            shown->touchBegan(touch);
            break;
        case sg::TouchPhase::Moved:
            shown->touchMoved(touch);
            break;
        case sg::TouchPhase::Ended:
            shown->touchEnded(touch);
            break;
        case sg::TouchPhase::Cancelled:
            break;
    }
    return true;
}

}  // namespace tonvaro
