#include "app/ui/dialogs/ShowAlert.h"

#include "app/ui/panel/AlertPresenter.h"

namespace tonvaro {

void showAlert(AlertPresenter& alerts, std::string title, std::string message, const std::vector<std::string>& buttons,
               std::function<void(int button)> pressed) {
    auto alert = TAVAlert::alertWithTitle(std::move(title), std::move(message), buttons,
                                          [pressed = std::move(pressed)](int button, std::optional<std::string>) {
                                              if (pressed) pressed(button);
                                          });
    if (alert) alerts.present(alert->alert());
}

void askText(AlertPresenter& alerts, std::string title, std::string message, std::string defaultText,
             std::string buttonOK, std::string buttonCancel, std::function<void(const std::string& text)> confirmed) {
    auto alert = TAVAlert::inputTextTitle(
        std::move(title), std::move(message), std::move(defaultText), std::move(buttonOK), std::move(buttonCancel),
        [confirmed = std::move(confirmed)](int button, std::optional<std::string> text) {
            if (button == 1 && confirmed) confirmed(text.value_or(""));
        });
    if (alert) alerts.present(alert->alert());
}

}  // namespace tonvaro
