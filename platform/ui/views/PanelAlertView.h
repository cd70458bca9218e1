#pragma once

#include <memory>
#include <string>

#include "panel/AlertDialog.h"
#include "platform/sg/Geometry.h"
#include "platform/sg/Node.h"
#include "platform/ui/views/AlertStyle.h"

namespace tonvaro {

namespace ui {
class AlertController;
}
namespace sg {
class Label;
}

// An alert drawn inside a front panel's window, so it works in any plug-in
// host and in the app alike: a dimmed backdrop over the whole window, a box
// with the title, the message, at most one text field and the buttons in the
// alert's order (two side by side when their titles fit, more one under the
// other, lowered to keep the box inside the window). Its centre is its
// origin. Keys reach the text field through insertText, deleteBackward and
// the return and escape keys. The view removes itself from its parent once
// the alert is answered. Main thread only.
class PanelAlertView : public sg::Node {
public:
    PanelAlertView(std::shared_ptr<ui::AlertController> alert, sg::Size window, const AlertStyle& style);

    const std::shared_ptr<ui::AlertController>& alert() const { return dialog_->alert(); }
    AlertDialog& dialog() { return *dialog_; }
    // The frame of button `index` in this view's space (for taps and tests).
    sg::Rect buttonFrame(std::size_t index) const;
    std::size_t buttonCount() const { return dialog_->layout().buttons.size(); }

    // Touches, in scene coordinates: a button is pressed when the finger
    // lifts on the button it went down on.
    void touchBegan(sg::Point inScene);
    void touchEnded(sg::Point inScene);

    // Keyboard input for the text field.
    void insertText(const std::string& text);
    void deleteBackward();
    // Return presses the first button of a text alert; escape the last
    // button (the cancel of the alerts that have one).
    void pressReturn();
    void pressEscape();
    // Presses button `index` as a tap does; false when it names none.
    bool press(std::size_t index);

    std::string fieldText() const { return dialog_->fieldText(); }

private:
    void build(sg::Size window, const std::shared_ptr<ui::AlertController>& alert);
    void addField();
    void addButton(std::size_t index, const std::string& title);
    void refreshField();
    // Leaves the panel once the alert is answered.
    void closeIf(bool answered);

    AlertStyle style_;
    std::unique_ptr<AlertDialog> dialog_;
    std::shared_ptr<sg::Label> fieldLabel_;
};

}  // namespace tonvaro
