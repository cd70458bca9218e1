#pragma once

#include <memory>
#include <string>

#include "panel/AlertDialog.h"
#include "platform/sg/Geometry.h"
#include "platform/sg/Node.h"

namespace tonvaro {

namespace ui {
class AlertController;
}
namespace sg {
class Label;
}

// An alert drawn inside the app's window over the front panel: a dimmed
// backdrop over the whole view, a box with the title, the message, at most
// one text field and the buttons. Its centre is its origin. It removes
// itself from its parent once the alert is answered. Main thread only.
class AppAlertView : public sg::Node {
public:
    AppAlertView(std::shared_ptr<ui::AlertController> alert, sg::Size view);

    const std::shared_ptr<ui::AlertController>& alert() const { return dialog_->alert(); }
    AlertDialog& dialog() { return *dialog_; }
    // The frame of button `index` in this view's space.
    sg::Rect buttonFrame(std::size_t index) const;

    // Input, in scene coordinates for touches; every touch is taken.
    void touchBegan(sg::Point inScene);
    void touchEnded(sg::Point inScene);
    void insertText(const std::string& text);
    void deleteBackward();
    void pressReturn();
    void pressEscape();
    bool press(std::size_t index);

private:
    void build(sg::Size view, const std::shared_ptr<ui::AlertController>& alert);
    void addButton(std::size_t index, const std::string& title);
    void refreshField();
    void closeIf(bool answered);

    std::unique_ptr<AlertDialog> dialog_;
    std::shared_ptr<sg::Label> fieldLabel_;
};

}  // namespace tonvaro
