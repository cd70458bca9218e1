#include "app/ui/panel/AlertPresenter.h"

#include "platform/ui/AlertController.h"
#include "platform/ui/MainThreadQueue.h"

namespace tonvaro {

std::shared_ptr<TAVAlert> AppAlerts::alert(std::string title, std::string message,
                                           const std::vector<std::string>& buttons, TAVAlert::Handler handler) {
    return present(TAVAlert::alertWithTitle(std::move(title), std::move(message), buttons, std::move(handler)));
}

std::shared_ptr<TAVAlert> AppAlerts::inputText(std::string title, std::string message,
                                               std::optional<std::string> defaultText, std::string buttonOK,
                                               std::string buttonCancel, TAVAlert::Handler handler) {
    return present(TAVAlert::inputTextTitle(std::move(title), std::move(message), std::move(defaultText),
                                            std::move(buttonOK), std::move(buttonCancel), std::move(handler)));
}

std::shared_ptr<TAVAlert> AppAlerts::present(std::shared_ptr<TAVAlert> alert) {
    if (!alert) return alert;
    mainThread_.post([handle = std::weak_ptr(presenterHandle_), controller = alert->alert()] {
        if (auto presenter = handle.lock()) (*presenter)->present(controller);
    });
    return alert;
}

}  // namespace tonvaro
