#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tonvaro::ui {

// How an alert is shown: a centred box, or a sheet of actions.
enum class AlertKind { Alert, ActionSheet };

enum class ActionStyle { Default, Cancel, Destructive };

// The text field of an alert that asks for text.
struct AlertTextField {
    std::string text;
    bool darkKeyboard = false;
};

class AlertController;

// One button of an alert.
struct AlertAction {
    using Handler = std::function<void(AlertController& alert)>;
    std::string title;
    ActionStyle style = ActionStyle::Default;
    Handler handler;
};

// An alert as a model: title, message, buttons in order and at most one text
// field. A presenter shows it and reports presses through pressAction; the
// first press dismisses the alert, so later presses do nothing.
class AlertController {
public:
    AlertController(std::string title, std::string message, AlertKind kind = AlertKind::Alert);

    const std::string& title() const { return title_; }
    const std::string& message() const { return message_; }
    AlertKind kind() const { return kind_; }

    void addAction(std::string title, ActionStyle style, AlertAction::Handler handler);
    const std::vector<AlertAction>& actions() const { return actions_; }

    // Gives the alert its text field (replacing one added before).
    void addTextField(std::string text, bool darkKeyboard);
    AlertTextField* textField() { return textField_ ? &*textField_ : nullptr; }
    const AlertTextField* textField() const { return textField_ ? &*textField_ : nullptr; }

    // Presses button `index`: dismisses the alert and calls the button's
    // handler. The handler may release the last owner of this alert, so
    // nothing here touches the alert after calling it. False when the index
    // names no button or the alert was already dismissed.
    bool pressAction(std::size_t index);
    bool isDismissed() const { return dismissed_; }

private:
    std::string title_;
    std::string message_;
    AlertKind kind_;
    std::vector<AlertAction> actions_;
    std::optional<AlertTextField> textField_;
    bool dismissed_ = false;
};

}  // namespace tonvaro::ui
