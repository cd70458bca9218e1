#include "panel/AlertDialog.h"

#include <algorithm>
#include <cstdint>

#include "platform/ui/AlertController.h"

namespace tonvaro {

AlertLayout layOutAlert(double titleHeight, double messageHeight, bool textField, std::size_t buttonCount,
                        double maxHeight, double widestButtonTitle) {
    using L = AlertLayout;
    AlertLayout layout;
    const bool sideBySide = buttonCount == 2 && widestButtonTitle + 2 * L::kButtonInset <= L::kBoxWidth / 2;
    const double rows = buttonCount == 0 ? 0 : sideBySide ? 1 : double(buttonCount);
    const double messageSpace = messageHeight > 0 ? messageHeight + 6 : 0;
    const double fieldSpace = textField ? L::kFieldHeight + 14 : 0;
    // An alert of buttons alone (a menu) has no text area.
    const bool hasText = titleHeight > 0 || messageHeight > 0 || textField;
    const double textHeight = hasText ? L::kMargin + titleHeight + messageSpace + fieldSpace + L::kMargin : 0;
    double buttonHeight = L::kButtonHeight;
    if (maxHeight > 0 && rows > 1 && textHeight + rows * buttonHeight > maxHeight)
        buttonHeight = std::max(L::kMinButtonHeight, (maxHeight - textHeight) / rows);
    const double buttonsHeight = rows * buttonHeight;
    const double height = textHeight + buttonsHeight;
    const double left = -L::kBoxWidth / 2;
    layout.box = {left, -height / 2, L::kBoxWidth, height};

    double y = height / 2 - L::kMargin;
    layout.titleTop = y;
    y -= titleHeight;
    if (messageHeight > 0) {
        y -= 6;
        layout.messageTop = y;
        y -= messageHeight;
    }
    if (textField) {
        y -= 10;
        layout.field = {left + L::kMargin, y - L::kFieldHeight, L::kTextWidth, L::kFieldHeight};
    }
    const double buttonTop = -height / 2 + buttonsHeight;
    for (std::size_t i = 0; i < buttonCount; ++i) {
        if (sideBySide)
            layout.buttons.push_back(
                {left + double(i) * L::kBoxWidth / 2, buttonTop - buttonHeight, L::kBoxWidth / 2, buttonHeight});
        else
            layout.buttons.push_back({left, buttonTop - double(i + 1) * buttonHeight, L::kBoxWidth, buttonHeight});
    }
    return layout;
}

AlertDialog::AlertDialog(std::shared_ptr<ui::AlertController> alert, AlertLayout layout)
    : alert_(std::move(alert)), layout_(std::move(layout)) {}

bool AlertDialog::hasTextField() const { return alert_->textField() != nullptr; }

std::string AlertDialog::fieldText() const {
    const ui::AlertTextField* field = alert_->textField();
    return field ? field->text : std::string();
}

bool AlertDialog::isBoldButton(std::size_t index) const {
    if (index >= alert_->actions().size()) return false;
    return alert_->actions()[index].style == ui::ActionStyle::Cancel || (hasTextField() && index == 0);
}

bool AlertDialog::isDestructiveButton(std::size_t index) const {
    return index < alert_->actions().size() && alert_->actions()[index].style == ui::ActionStyle::Destructive;
}

void AlertDialog::touchBegan(ScreenPoint p) {
    pressedButton_ = -1;
    for (std::size_t i = 0; i < layout_.buttons.size(); ++i)
        if (layout_.buttons[i].contains(p)) pressedButton_ = int(i);
}

bool AlertDialog::touchEnded(ScreenPoint p) {
    const int pressed = pressedButton_;
    pressedButton_ = -1;
    return pressed >= 0 && layout_.buttons[std::size_t(pressed)].contains(p) && press(std::size_t(pressed));
}

bool AlertDialog::insertText(const std::string& text) {
    ui::AlertTextField* field = alert_->textField();
    if (!field || text.empty()) return false;
    field->text += text;
    return true;
}

bool AlertDialog::deleteBackward() {
    ui::AlertTextField* field = alert_->textField();
    if (!field || field->text.empty()) return false;
    // Whole UTF-8 characters.
    std::size_t cut = field->text.size() - 1;
    while (cut > 0 && (uint8_t(field->text[cut]) & 0xC0) == 0x80) --cut;
    field->text.erase(cut);
    return true;
}

bool AlertDialog::pressReturn() { return hasTextField() && press(0); }

bool AlertDialog::pressEscape() { return layout_.buttons.size() > 1 && press(layout_.buttons.size() - 1); }

bool AlertDialog::press(std::size_t index) {
    if (index >= layout_.buttons.size()) return false;
    // The handler may drop the last other owner of the alert.
    auto alert = alert_;
    return alert->pressAction(index);
}

}  // namespace tonvaro
