#pragma once

#include <memory>

#include "platform/sg/Geometry.h"
#include "platform/sg/LayerFingers.h"
#include "platform/ui/views/AlertStack.h"
#include "platform/ui/views/PanelDocumentPicker.h"

namespace tonvaro {

namespace ui {
class AlertController;
}
namespace sg {
class Node;
class Touch;
}  // namespace sg

// Shows alerts inside the panel's window, newest on top (at most as many as
// TAVAlert hands out), and one document picker under them; routes touches
// and keys to the newest alert while any is open, else to the picker. Main
// thread only.
class PanelAlertPresenter : public AlertStack {
public:
    // Alerts are placed on `layer`, centred, over a window of `window`.
    PanelAlertPresenter(sg::Node& layer, sg::Size window);

    std::shared_ptr<PanelAlertView> present(const std::shared_ptr<ui::AlertController>& alert);

    // Shows the picker, centred; false while one is shown.
    bool presentPicker(PanelDocumentPicker::Options options, PanelDocumentPicker::PickHandler onPick,
                       PanelDocumentPicker::CancelHandler onCancel);
    // The shown picker, or null once it was answered.
    PanelDocumentPicker* picker() const;
    bool isShowing() const { return isShowingAlert() || picker() != nullptr; }

    // A touch from the window. While an alert or the picker shows, a finger
    // put down is theirs until it lifts (true); a finger that was down
    // before they showed stays with the panel (false), so that the button
    // that opened an alert gets its release and the lift is not taken for
    // a tap on the alert.
    bool handleTouch(const sg::Touch& touch);

private:
    void routeToPicker(const sg::Touch& touch);

    std::weak_ptr<PanelDocumentPicker> picker_;
    sg::LayerFingers fingers_;
};

}  // namespace tonvaro
