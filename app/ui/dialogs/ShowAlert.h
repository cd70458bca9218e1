#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tonvaro {

class AlertPresenter;

// A button alert shown at once; `pressed` hears the button's index. Nothing
// is shown (and nothing called) while the five alert slots are all taken.
void showAlert(AlertPresenter& alerts, std::string title, std::string message, const std::vector<std::string>& buttons,
               std::function<void(int button)> pressed = {});

// A text alert with OK and Cancel; `confirmed` hears the text typed when OK
// is pressed.
void askText(AlertPresenter& alerts, std::string title, std::string message, std::string defaultText,
             std::string buttonOK, std::string buttonCancel, std::function<void(const std::string& text)> confirmed);

}  // namespace tonvaro
