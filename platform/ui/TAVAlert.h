#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/AlertController.h"

namespace tonvaro {

// An alert with buttons, or with a text field and OK and Cancel, that reports
// the chosen button (and the entered text) to a handler. Open alerts are held
// by a process-wide table of 5 slots, so an alert lives until one of its
// buttons is pressed even when its creator lets go of it. Main thread only.
class TAVAlert {
public:
    // Called with the pressed button's index and, for OK of a text alert,
    // the entered text.
    using Handler = std::function<void(int button, std::optional<std::string> text)>;

    enum Type { kButtons = 0, kTextEntry = 1 };
    static constexpr std::size_t kSlotCount = 5;

    // One default-style button per title, in order; button i reports (i, none).
    // None when all slots are taken.
    static std::shared_ptr<TAVAlert> alertWithTitle(std::string title, std::string message,
                                                    const std::vector<std::string>& buttons, Handler handler);
    // A text field (preset to the default text, dark keyboard) with the OK
    // button, reporting (1, text), then Cancel, reporting (0, none). None when
    // all slots are taken.
    static std::shared_ptr<TAVAlert> inputTextTitle(std::string title, std::string message,
                                                    std::optional<std::string> defaultText, std::string buttonOK,
                                                    std::string buttonCancel, Handler handler);

    // The alert for the caller to present.
    const std::shared_ptr<ui::AlertController>& alert() const { return alert_; }
    int type() const { return type_; }
    const Handler& handler() const { return handler_; }

    // How many slots hold an alert now.
    static std::size_t openAlertCount();
    // Frees the slot of an alert that will not be shown (the panel has no
    // way to present it), so that it does not hold the slot for ever.
    void release();
    // Frees every slot. For test fixtures, whose alerts may be left
    // unanswered when a test ends while the process goes on.
    static void releaseAllForTesting();

private:
    TAVAlert(int type, Handler handler, std::shared_ptr<ui::AlertController> alert);
    static std::optional<std::size_t> freeSlot();
    static std::shared_ptr<TAVAlert> open(int type, Handler handler, std::shared_ptr<ui::AlertController> alert);
    // The action of a button: calls the handler, then frees the slot.
    static ui::AlertAction::Handler buttonAction(std::weak_ptr<TAVAlert> owner, int button, bool passesText);

    int type_;
    Handler handler_;
    std::shared_ptr<ui::AlertController> alert_;

    static std::array<std::shared_ptr<TAVAlert>, kSlotCount> slots_;
};

}  // namespace tonvaro
