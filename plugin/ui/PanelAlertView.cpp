#include "plugin/ui/PanelAlertView.h"

#include <algorithm>

#include "platform/sg/Label.h"
#include "platform/sg/Shape.h"
#include "platform/ui/AlertController.h"
#include "plugin/ui/TAVTouch.h"

namespace tonvaro {
namespace {

constexpr double kBoxWidth = 270, kMargin = 16, kButtonHeight = 40, kFieldHeight = 26;
const sg::Color kBox = sg::Color::rgb8(60, 64, 70);
const sg::Color kRule = sg::Color::rgb8(92, 96, 103);
const sg::Color kText = sg::Color::rgb8(236, 238, 240);
const sg::Color kButtonText = sg::Color::rgb8(120, 190, 255);
const sg::Color kDestructive = sg::Color::rgb8(255, 105, 97);

std::shared_ptr<sg::Shape> fill(sg::Node& parent, const sg::Path& path, const sg::Color& color) {
    auto shape = std::make_shared<sg::Shape>(path);
    shape->setFillColor(color);
    shape->setStrokeColor(sg::Color::clear());
    parent.addChild(shape);
    return shape;
}

std::shared_ptr<sg::Label> label(sg::Node& parent, const std::string& text, const char* font, double size,
                                 sg::Point centre, const sg::Color& color) {
    auto node = std::make_shared<sg::Label>(text, font, size);
    node->setHorizontalAlignment(sg::Label::HorizontalAlignment::Center);
    node->setVerticalAlignment(sg::Label::VerticalAlignment::Center);
    node->setPosition(centre);
    node->setColor(color);
    parent.addChild(node);
    return node;
}

// Breaks a text into lines no wider than `width` at the font, at blanks;
// existing line breaks stay.
std::string wrapped(const std::string& text, const char* font, double size, double width) {
    sg::Label probe("", font, size);
    std::string out, line, word;
    auto flushWord = [&] {
        if (word.empty()) return;
        const std::string candidate = line.empty() ? word : line + " " + word;
        probe.setText(candidate);
        if (!line.empty() && probe.textSize().width > width) {
            out += line + "\n";
            line = word;
        } else {
            line = candidate;
        }
        word.clear();
    };
    for (char c : text) {
        if (c == ' ') {
            flushWord();
        } else if (c == '\n') {
            flushWord();
            out += line + "\n";
            line.clear();
        } else {
            word += c;
        }
    }
    flushWord();
    return out + line;
}

}  // namespace

PanelAlertView::PanelAlertView(std::shared_ptr<ui::AlertController> alert, sg::Size window)
    : alert_(std::move(alert)) {
    setZPosition(1000);
    build(window);
}

void PanelAlertView::build(sg::Size window) {
    fill(*this, sg::Path::rect({-window.width / 2, -window.height / 2, window.width, window.height}),
         sg::Color::black().withAlpha(0.5));
    const double textWidth = kBoxWidth - 2 * kMargin;
    auto title = std::make_shared<sg::Label>(wrapped(alert_->title(), "Helvetica-Bold", 15, textWidth),
                                             "Helvetica-Bold", 15);
    auto message = std::make_shared<sg::Label>(wrapped(alert_->message(), "Helvetica", 12.5, textWidth),
                                               "Helvetica", 12.5);
    const auto& actions = alert_->actions();
    const bool sideBySide = actions.size() == 2;
    const double buttonsHeight = actions.empty() ? 0 : (sideBySide ? 1 : double(actions.size())) * kButtonHeight;
    const double titleH = title->textSize().height;
    const double messageH = alert_->message().empty() ? 0 : message->textSize().height + 6;
    const double fieldH = alert_->textField() ? kFieldHeight + 14 : 0;
    const double height = kMargin + titleH + messageH + fieldH + kMargin + buttonsHeight;
    const double top = height / 2, left = -kBoxWidth / 2;
    auto box = std::make_shared<sg::Shape>(sg::Path::roundedRect({left, -height / 2, kBoxWidth, height}, 12));
    box->setFillColor(kBox);
    box->setStrokeColor(sg::Color::rgb8(104, 109, 117));
    box->setLineWidth(1);
    addChild(box);

    double y = top - kMargin;
    title->setHorizontalAlignment(sg::Label::HorizontalAlignment::Center);
    title->setVerticalAlignment(sg::Label::VerticalAlignment::Top);
    title->setPosition({0, y});
    title->setColor(kText);
    addChild(title);
    y -= titleH;
    if (messageH > 0) {
        y -= 6;
        message->setHorizontalAlignment(sg::Label::HorizontalAlignment::Center);
        message->setVerticalAlignment(sg::Label::VerticalAlignment::Top);
        message->setPosition({0, y});
        message->setColor(kText);
        addChild(message);
        y -= message->textSize().height;
    }
    if (alert_->textField()) {
        y -= 10;
        fieldFrame_ = {left + kMargin, y - kFieldHeight, textWidth, kFieldHeight};
        fill(*this, sg::Path::roundedRect(fieldFrame_, 5), sg::Color::rgb8(22, 23, 26));
        fieldLabel_ = std::make_shared<sg::Label>("", "Helvetica", 13);
        fieldLabel_->setVerticalAlignment(sg::Label::VerticalAlignment::Center);
        fieldLabel_->setPosition({fieldFrame_.origin.x + 7, fieldFrame_.midY()});
        fieldLabel_->setColor(kText);
        fieldLabel_->setMaxWidth(textWidth - 14);
        addChild(fieldLabel_);
        refreshField();
    }
    double buttonTop = -height / 2 + buttonsHeight;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        sg::Rect frame;
        if (sideBySide)
            frame = {left + double(i) * kBoxWidth / 2, buttonTop - kButtonHeight, kBoxWidth / 2, kButtonHeight};
        else
            frame = {left, buttonTop - double(i + 1) * kButtonHeight, kBoxWidth, kButtonHeight};
        buttonFrames_.push_back(frame);
        fill(*this, sg::Path::rect({frame.origin.x, frame.origin.y + frame.size.height - 0.5, frame.size.width, 0.5}),
             kRule);
        if (sideBySide && i == 1) fill(*this, sg::Path::rect({frame.origin.x, frame.origin.y, 0.5, frame.size.height}), kRule);
        const ui::AlertAction& action = actions[i];
        const bool bold = action.style == ui::ActionStyle::Cancel || (alert_->textField() && i == 0);
        label(*this, action.title, bold ? "Helvetica-Bold" : "Helvetica", 14, {frame.midX(), frame.midY()},
              action.style == ui::ActionStyle::Destructive ? kDestructive : kButtonText);
    }
}

sg::Rect PanelAlertView::buttonFrame(std::size_t index) const {
    return index < buttonFrames_.size() ? buttonFrames_[index] : sg::Rect{};
}

std::string PanelAlertView::fieldText() const {
    const ui::AlertTextField* field = alert_->textField();
    return field ? field->text : std::string();
}

void PanelAlertView::refreshField() {
    if (fieldLabel_) fieldLabel_->setText(fieldText() + "|");
}

bool PanelAlertView::touchBegan(const TAVTouch& touch) {
    const sg::Point p = touch.locationInNode(*this);
    pressedButton_ = -1;
    for (std::size_t i = 0; i < buttonFrames_.size(); ++i)
        if (buttonFrames_[i].contains(p)) pressedButton_ = int(i);
    return true;
}

void PanelAlertView::touchEnded(const TAVTouch& touch) {
    const int pressed = pressedButton_;
    pressedButton_ = -1;
    if (pressed >= 0 && buttonFrames_[size_t(pressed)].contains(touch.locationInNode(*this))) press(size_t(pressed));
}

void PanelAlertView::insertText(const std::string& text) {
    if (ui::AlertTextField* field = alert_->textField()) {
        field->text += text;
        refreshField();
    }
}

void PanelAlertView::deleteBackward() {
    ui::AlertTextField* field = alert_->textField();
    if (!field || field->text.empty()) return;
    // Whole UTF-8 characters.
    std::size_t cut = field->text.size() - 1;
    while (cut > 0 && (uint8_t(field->text[cut]) & 0xC0) == 0x80) --cut;
    field->text.erase(cut);
    refreshField();
}

void PanelAlertView::pressReturn() {
    if (alert_->textField()) press(0);
}

void PanelAlertView::pressEscape() {
    if (buttonFrames_.size() > 1) press(buttonFrames_.size() - 1);
}

bool PanelAlertView::press(std::size_t index) {
    if (index >= buttonFrames_.size()) return false;
    // Keep this view alive through the handler, which may drop the last
    // owner of the alert.
    auto self = shared_from_this();
    auto alert = alert_;
    if (!alert->pressAction(index)) return false;
    removeFromParent();
    return true;
}

}  // namespace tonvaro
