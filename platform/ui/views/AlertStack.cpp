/*
 * Puts alert views on a layer node and passes keys and touches to the topmost one. No list is
 * kept: the layer's children are searched on each call, so a view that has left the layer stops
 * receiving input at once.
 */
#include "platform/ui/views/AlertStack.h"

#include "platform/sg/Node.h"
#include "platform/sg/Touch.h"
#include "platform/ui/views/PanelAlertView.h"

namespace tonvaro {

std::shared_ptr<PanelAlertView> AlertStack::show(const std::shared_ptr<ui::AlertController>& alert, sg::Point centre) {
    if (!alert || !layer_) return nullptr;
    auto view = std::make_shared<PanelAlertView>(alert, window_, style_);
    view->setPosition(centre);
    // A new view starts at 1000, so a second one goes to 1001 and a third to 1002 while the others
    // stay open.
    if (auto top = topAlert()) view->setZPosition(top->zPosition() + 1);
    layer_->addChild(view);
    return view;
}

std::shared_ptr<PanelAlertView> AlertStack::topAlert() const {
    if (!layer_) return nullptr;
    std::shared_ptr<PanelAlertView> top;
    // On equal heights the later child wins.
    for (const auto& child : layer_->children())
        if (auto view = std::dynamic_pointer_cast<PanelAlertView>(child))
            if (!top || view->zPosition() >= top->zPosition()) top = view;
    return top;
}

void AlertStack::routeToAlert(const sg::Touch& touch) {
    auto top = topAlert();
    if (!top) return;  // its alert was answered meanwhile
    switch (touch.phase()) {
        case sg::TouchPhase::Began: top->touchBegan(touch.locationInScene()); break;
        case sg::TouchPhase::Ended: top->touchEnded(touch.locationInScene()); break;
        case sg::TouchPhase::Moved:
        case sg::TouchPhase::Cancelled: break;
    }
}

// True means an alert was showing, even if it took no text.
bool AlertStack::insertText(const std::string& text) {
    auto top = topAlert();
    if (top) top->insertText(text);
    return bool(top);
}

bool AlertStack::deleteBackward() {
    auto top = topAlert();
    if (top) top->deleteBackward();
    return bool(top);
}

bool AlertStack::pressReturn() {
    auto top = topAlert();
    if (top) top->pressReturn();
    return bool(top);
}

bool AlertStack::pressEscape() {
    auto top = topAlert();
    if (top) top->pressEscape();
    return bool(top);
}

}  // namespace tonvaro
