#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/ui/panel/AlertPresenter.h"
#include "platform/sg/Geometry.h"

namespace tonvaro {

namespace sg {
class Node;
class Touch;
}  // namespace sg
class AppAlertView;

// Shows the app's alerts inside its window, centred over the whole view,
// newest on top, and routes touches and keys to the newest one while any is
// open. Alerts presented before the window's scene exists wait for it.
// Main thread only.
class InPanelAlertPresenter : public AlertPresenter {
public:
    explicit InPanelAlertPresenter(sg::Size view) : view_(view) {}

    // The node the alerts are placed on (the scene); shows the waiting ones.
    void attach(sg::Node& layer);
    void present(std::shared_ptr<ui::AlertController> alert) override;

    // The newest open alert, or null.
    std::shared_ptr<AppAlertView> topAlert() const;
    bool isShowingAlert() const { return topAlert() != nullptr; }

    // Input while an alert shows; false when none does (the panel then
    // handles it itself).
    bool handleTouch(const sg::Touch& touch);
    bool insertText(const std::string& text);
    bool deleteBackward();
    bool pressReturn();
    bool pressEscape();

private:
    sg::Size view_;
    sg::Node* layer_ = nullptr;
    std::vector<std::shared_ptr<ui::AlertController>> waiting_;
};

}  // namespace tonvaro
