#pragma once

#include <memory>
#include <string>

#include "platform/sg/Geometry.h"
#include "platform/ui/views/AlertStyle.h"

namespace tonvaro {

namespace ui {
class AlertController;
}
namespace sg {
class Node;
class Touch;
}  // namespace sg
class PanelAlertView;

// The alerts a front panel shows in its window, newest on top, on one layer
// node: shows them in the panel's style and gives the newest the keys and
// the touches its panel passes on. Each panel's presenter adds when it
// shows them and which fingers are theirs. Main thread only.
class AlertStack {
public:
    AlertStack(const AlertStyle& style, sg::Size window) : style_(style), window_(window) {}

    // The newest open alert, or null (also before a layer is set).
    std::shared_ptr<PanelAlertView> topAlert() const;
    bool isShowingAlert() const { return topAlert() != nullptr; }

    // Keys for the newest alert; false when none shows (the panel then
    // handles them itself).
    bool insertText(const std::string& text);
    bool deleteBackward();
    bool pressReturn();
    bool pressEscape();

protected:
    void setLayer(sg::Node& layer) { layer_ = &layer; }
    // The node the alerts are placed on; null until one is set.
    sg::Node* layer() const { return layer_; }
    sg::Size window() const { return window_; }
    // Shows an alert centred on `centre` of the layer, above the open ones;
    // null without an alert or a layer.
    std::shared_ptr<PanelAlertView> show(const std::shared_ptr<ui::AlertController>& alert, sg::Point centre);
    // A finger's touch-down or lift for the newest alert, if one shows.
    void routeToAlert(const sg::Touch& touch);

private:
    AlertStyle style_;
    sg::Size window_;
    sg::Node* layer_ = nullptr;
};

}  // namespace tonvaro
