#include "platform/ui/TAVAlert.h"

#include <algorithm>
#include <utility>

namespace tonvaro {

std::array<std::shared_ptr<TAVAlert>, TAVAlert::kSlotCount> TAVAlert::slots_;

TAVAlert::TAVAlert(int type, Handler handler, std::shared_ptr<ui::AlertController> alert)
    : type_(type), handler_(std::move(handler)), alert_(std::move(alert)) {}

std::shared_ptr<TAVAlert> TAVAlert::alertWithTitle(std::string title, std::string message,
                                                   const std::vector<std::string>& buttons, Handler handler) {
    if (!freeSlot()) return nullptr;
    auto controller = std::make_shared<ui::AlertController>(std::move(title), std::move(message));
    auto alert = open(kButtons, std::move(handler), controller);
    for (std::size_t i = 0; i < buttons.size(); ++i)
        controller->addAction(buttons[i], ui::ActionStyle::Default, buttonAction(alert, int(i), false));
    return alert;
}

std::shared_ptr<TAVAlert> TAVAlert::inputTextTitle(std::string title, std::string message,
                                                   std::optional<std::string> defaultText, std::string buttonOK,
                                                   std::string buttonCancel, Handler handler) {
    if (!freeSlot()) return nullptr;
    auto controller = std::make_shared<ui::AlertController>(std::move(title), std::move(message));
    controller->addTextField(defaultText.value_or(""), true);
    auto alert = open(kTextEntry, std::move(handler), controller);
    controller->addAction(std::move(buttonOK), ui::ActionStyle::Default, buttonAction(alert, 1, true));
    controller->addAction(std::move(buttonCancel), ui::ActionStyle::Default, buttonAction(alert, 0, false));
    return alert;
}

std::size_t TAVAlert::openAlertCount() {
    return std::size_t(std::count_if(slots_.begin(), slots_.end(), [](const auto& slot) { return slot != nullptr; }));
}

std::optional<std::size_t> TAVAlert::freeSlot() {
    auto free = std::find(slots_.begin(), slots_.end(), nullptr);
    if (free == slots_.end()) return std::nullopt;
    return std::size_t(free - slots_.begin());
}

std::shared_ptr<TAVAlert> TAVAlert::open(int type, Handler handler, std::shared_ptr<ui::AlertController> alert) {
    std::shared_ptr<TAVAlert> made(new TAVAlert(type, std::move(handler), std::move(alert)));
    slots_[*freeSlot()] = made;
    return made;
}

ui::AlertAction::Handler TAVAlert::buttonAction(std::weak_ptr<TAVAlert> owner, int button, bool passesText) {
    return [owner = std::move(owner), button, passesText](ui::AlertController& controller) {
        std::shared_ptr<TAVAlert> self = owner.lock();
        if (!self) return;
        std::optional<std::string> text;
        if (passesText && controller.textField()) text = controller.textField()->text;
        if (self->handler_) self->handler_(button, std::move(text));
        self->release();
    };
}

void TAVAlert::release() {
    for (auto& slot : slots_)
        if (slot.get() == this) slot.reset();
}

void TAVAlert::releaseAllForTesting() {
    for (auto& slot : slots_) slot.reset();
}

}  // namespace tonvaro
