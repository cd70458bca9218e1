#include "platform/ui/AlertController.h"

#include <utility>

namespace tonvaro::ui {

AlertController::AlertController(std::string title, std::string message, AlertKind kind)
    : title_(std::move(title)), message_(std::move(message)), kind_(kind) {}

void AlertController::addAction(std::string title, ActionStyle style, AlertAction::Handler handler) {
    actions_.push_back({std::move(title), style, std::move(handler)});
}

void AlertController::addTextField(std::string text, bool darkKeyboard) {
    textField_ = AlertTextField{std::move(text), darkKeyboard};
}

bool AlertController::pressAction(std::size_t index) {
    if (dismissed_ || index >= actions_.size()) return false;
    dismissed_ = true;
    // A copy, so the handler outlives this alert if it releases it.
    AlertAction::Handler handler = actions_[index].handler;
    if (handler) handler(*this);
    return true;
}

}  // namespace tonvaro::ui
