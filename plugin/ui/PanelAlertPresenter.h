#pragma once

#include <memory>
#include <string>

#include "platform/sg/Geometry.h"

namespace tonvaro {

namespace ui {
class AlertController;
}
namespace sg {
class Node;
}
class PanelAlertView;
class TAVTouch;

// Shows alerts inside the panel's window, newest on top (at most as many as
// TAVAlert hands out), and routes touches and keys to the newest one while
// any is open. Main thread only.
class PanelAlertPresenter {
public:
    // Alerts are placed on `layer`, centred, over a window of `window`.
    PanelAlertPresenter(sg::Node& layer, sg::Size window) : layer_(layer), window_(window) {}

    std::shared_ptr<PanelAlertView> present(const std::shared_ptr<ui::AlertController>& alert);
    // The newest open alert, or null.
    std::shared_ptr<PanelAlertView> topAlert() const;
    bool isShowingAlert() const { return topAlert() != nullptr; }

    // Input while an alert shows; false when none does (the panel then
    // handles it itself).
    bool touchBegan(const TAVTouch& touch);
    bool touchEnded(const TAVTouch& touch);
    bool insertText(const std::string& text);
    bool deleteBackward();
    bool pressReturn();
    bool pressEscape();

private:
    sg::Node& layer_;
    sg::Size window_;
};

}  // namespace tonvaro
