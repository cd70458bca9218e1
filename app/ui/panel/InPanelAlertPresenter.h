#pragma once

#include <memory>
#include <vector>

#include "app/ui/panel/AlertPresenter.h"
#include "platform/sg/Geometry.h"
#include "platform/sg/LayerFingers.h"
#include "platform/ui/views/AlertStack.h"

namespace tonvaro {

namespace sg {
class Node;
class Touch;
}  // namespace sg

// Shows the app's alerts inside its window, centred over the whole view,
// newest on top, and routes keys to the newest one while any is open, and
// the touches put down while one is open. Alerts presented before the
// window's scene exists wait for it. Main thread only.
class InPanelAlertPresenter : public AlertPresenter, public AlertStack {
public:
    explicit InPanelAlertPresenter(sg::Size view);

    // The node the alerts are placed on (the scene); shows the waiting ones.
    void attach(sg::Node& layer);
    void present(std::shared_ptr<ui::AlertController> alert) override;

    // A touch put down while an alert shows is the alerts' until it lifts
    // (true); any other touch is the panel's (false), also while an alert
    // shows, so that a finger that was down before it showed ends there.
    bool handleTouch(const sg::Touch& touch);

private:
    std::vector<std::shared_ptr<ui::AlertController>> waiting_;
    sg::LayerFingers fingers_;
};

}  // namespace tonvaro
