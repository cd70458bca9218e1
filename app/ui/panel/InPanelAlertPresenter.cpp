#include "app/ui/panel/InPanelAlertPresenter.h"

#include "app/ui/panel/AppAlertView.h"
#include "platform/sg/Node.h"
#include "platform/sg/Touch.h"

namespace tonvaro {

void InPanelAlertPresenter::attach(sg::Node& layer) {
    layer_ = &layer;
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& alert : waiting) present(std::move(alert));
}

void InPanelAlertPresenter::present(std::shared_ptr<ui::AlertController> alert) {
    if (!alert) return;
    if (!layer_) {
        waiting_.push_back(std::move(alert));
        return;
    }
    auto view = std::make_shared<AppAlertView>(std::move(alert), view_);
    view->setPosition({view_.width / 2, view_.height / 2});
    if (auto top = topAlert()) view->setZPosition(top->zPosition() + 1);
    layer_->addChild(view);
}

std::shared_ptr<AppAlertView> InPanelAlertPresenter::topAlert() const {
    if (!layer_) return nullptr;
    std::shared_ptr<AppAlertView> top;
    for (const auto& child : layer_->children())
        if (auto view = std::dynamic_pointer_cast<AppAlertView>(child))
            if (!top || view->zPosition() >= top->zPosition()) top = view;
    return top;
}

bool InPanelAlertPresenter::handleTouch(const sg::Touch& touch) {
    auto top = topAlert();
    if (!fingers_.takes(touch, top != nullptr)) return false;
    if (!top) return true;  // its alert was answered meanwhile
    switch (touch.phase()) {
        case sg::TouchPhase::Began: top->touchBegan(touch.locationInScene()); break;
        case sg::TouchPhase::Ended: top->touchEnded(touch.locationInScene()); break;
        default: break;
    }
    return true;
}

bool InPanelAlertPresenter::insertText(const std::string& text) {
    auto top = topAlert();
    if (top) top->insertText(text);
    return bool(top);
}

bool InPanelAlertPresenter::deleteBackward() {
    auto top = topAlert();
    if (top) top->deleteBackward();
    return bool(top);
}

bool InPanelAlertPresenter::pressReturn() {
    auto top = topAlert();
    if (top) top->pressReturn();
    return bool(top);
}

bool InPanelAlertPresenter::pressEscape() {
    auto top = topAlert();
    if (top) top->pressEscape();
    return bool(top);
}

}  // namespace tonvaro
