#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "panel/ScreenPoint.h"

namespace tonvaro {

namespace ui {
class AlertController;
}

// A rectangle of an alert's box, in points, y up, origin at the box centre.
struct AlertRect {
    double x = 0, y = 0, width = 0, height = 0;
    double midX() const { return x + width / 2; }
    double midY() const { return y + height / 2; }
    bool contains(ScreenPoint p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

// Where an alert's parts lie in its box, which is centred on the origin: the
// title and the message (centred, hanging from their top edge), at most one
// text field and the buttons in the alert's order (two side by side when
// their titles fit half the box, else and for any other number one under
// the other).
struct AlertLayout {
    static constexpr double kBoxWidth = 270, kMargin = 16, kButtonHeight = 40, kFieldHeight = 26;
    static constexpr double kMinButtonHeight = 28;
    static constexpr double kTextWidth = kBoxWidth - 2 * kMargin;
    // The least room a button keeps on each side of its title.
    static constexpr double kButtonInset = 10;

    AlertRect box;
    double titleTop = 0;
    double messageTop = 0;  // when there is a message
    AlertRect field;        // when there is a text field
    std::vector<AlertRect> buttons;
};

// Lays out an alert whose title and message take these heights once wrapped
// (a message height of 0: no message). With `maxHeight`, buttons one under
// the other get lower (down to kMinButtonHeight) so that the box fits it.
// `widestButtonTitle` is the width of the widest button title as drawn.
AlertLayout layOutAlert(double titleHeight, double messageHeight, bool textField, std::size_t buttonCount,
                        double maxHeight = 0, double widestButtonTitle = 0);

// An alert while a front panel shows it, free of drawing: the button a touch
// holds, the text field's editing, the return and escape keys, and the
// answer. Each build draws it in its own way and asks this what to do.
// Main thread only.
class AlertDialog {
public:
    AlertDialog(std::shared_ptr<ui::AlertController> alert, AlertLayout layout);

    const std::shared_ptr<ui::AlertController>& alert() const { return alert_; }
    const AlertLayout& layout() const { return layout_; }
    bool hasTextField() const;
    std::string fieldText() const;
    // Button `index` is drawn bold: the cancel of a button alert, the OK of
    // a text alert.
    bool isBoldButton(std::size_t index) const;
    bool isDestructiveButton(std::size_t index) const;

    // Touches in the box's space: a button is pressed when the finger lifts
    // on the button it went down on. True when that answered the alert.
    void touchBegan(ScreenPoint p);
    bool touchEnded(ScreenPoint p);

    // Keyboard input for the text field; true when its text changed.
    bool insertText(const std::string& text);
    bool deleteBackward();
    // Return presses the first button of a text alert; escape the last
    // button (the cancel of the alerts that have one). True when answered.
    bool pressReturn();
    bool pressEscape();
    // Presses button `index`; false when it names none.
    bool press(std::size_t index);

private:
    std::shared_ptr<ui::AlertController> alert_;
    AlertLayout layout_;
    int pressedButton_ = -1;
};

}  // namespace tonvaro
