#include "app/ui/panel/AppAlertView.h"

#include <algorithm>

#include "panel/WrappedText.h"
#include "platform/sg/Label.h"
#include "platform/sg/Shape.h"
#include "platform/ui/AlertController.h"

namespace tonvaro {
namespace {

// The app panel's own greys, with the screen's blue for the buttons.
const sg::Color kBox = sg::Color::rgb8(38, 40, 44);
const sg::Color kEdge = sg::Color::rgb8(86, 90, 98);
const sg::Color kRule = sg::Color::rgb8(70, 73, 80);
const sg::Color kText = sg::Color::rgb8(232, 234, 236);
const sg::Color kButtonText = sg::Color::rgb8(110, 185, 255);
const sg::Color kDestructive = sg::Color::rgb8(255, 110, 100);
const sg::Color kField = sg::Color::rgb8(16, 17, 19);
constexpr const char* kBold = "HelveticaNeue-Bold";
constexpr const char* kRegular = "HelveticaNeue";
constexpr double kButtonFontSize = 15;

sg::Rect rect(const AlertRect& r) { return {r.x, r.y, r.width, r.height}; }

std::shared_ptr<sg::Shape> fill(sg::Node& parent, const sg::Path& path, const sg::Color& color) {
    auto shape = std::make_shared<sg::Shape>(path);
    shape->setFillColor(color);
    shape->setStrokeColor(sg::Color::clear());
    parent.addChild(shape);
    return shape;
}

std::shared_ptr<sg::Label> textLabel(const std::string& text, const char* font, double size) {
    sg::Label probe("", font, size);
    const auto measure = [&probe](const std::string& line) {
        probe.setText(line);
        return probe.textSize().width;
    };
    auto node = std::make_shared<sg::Label>(wrappedText(text, AlertLayout::kTextWidth, measure), font, size);
    node->setHorizontalAlignment(sg::Label::HorizontalAlignment::Center);
    node->setVerticalAlignment(sg::Label::VerticalAlignment::Top);
    node->setColor(kText);
    return node;
}

}  // namespace

AppAlertView::AppAlertView(std::shared_ptr<ui::AlertController> alert, sg::Size view) {
    setZPosition(1000);
    build(view, alert);
}

void AppAlertView::build(sg::Size view, const std::shared_ptr<ui::AlertController>& alert) {
    fill(*this, sg::Path::rect({-view.width / 2, -view.height / 2, view.width, view.height}),
         sg::Color::black().withAlpha(0.55));
    auto title = textLabel(alert->title(), kBold, 16);
    auto message = textLabel(alert->message(), kRegular, 13);
    const double messageHeight = alert->message().empty() ? 0 : message->textSize().height;
    double widestButton = 0;
    for (const auto& action : alert->actions())
        widestButton = std::max(widestButton, sg::Label(action.title, kBold, kButtonFontSize).textSize().width);
    dialog_ = std::make_unique<AlertDialog>(alert, layOutAlert(title->textSize().height, messageHeight,
                                                               alert->textField() != nullptr, alert->actions().size(),
                                                               0, widestButton));
    const AlertLayout& layout = dialog_->layout();

    auto box = std::make_shared<sg::Shape>(sg::Path::roundedRect(rect(layout.box), 10));
    box->setFillColor(kBox);
    box->setStrokeColor(kEdge);
    box->setLineWidth(1);
    addChild(box);
    title->setPosition({0, layout.titleTop});
    addChild(title);
    if (messageHeight > 0) {
        message->setPosition({0, layout.messageTop});
        addChild(message);
    }
    if (dialog_->hasTextField()) {
        const sg::Rect field = rect(layout.field);
        auto frame = fill(*this, sg::Path::roundedRect(field, 4), kField);
        frame->setStrokeColor(kRule);
        frame->setLineWidth(1);
        fieldLabel_ = std::make_shared<sg::Label>("", kRegular, 14);
        fieldLabel_->setVerticalAlignment(sg::Label::VerticalAlignment::Center);
        fieldLabel_->setPosition({field.origin.x + 7, field.midY()});
        fieldLabel_->setColor(kText);
        fieldLabel_->setMaxWidth(field.size.width - 14);
        addChild(fieldLabel_);
        refreshField();
    }
    for (std::size_t i = 0; i < layout.buttons.size(); ++i) addButton(i, alert->actions()[i].title);
}

// A rule above each button, and between two side by side.
void AppAlertView::addButton(std::size_t index, const std::string& title) {
    const sg::Rect frame = rect(dialog_->layout().buttons[index]);
    fill(*this, sg::Path::rect({frame.origin.x, frame.origin.y + frame.size.height - 1, frame.size.width, 1}), kRule);
    if (dialog_->layout().buttons.size() == 2 && index == 1)
        fill(*this, sg::Path::rect({frame.origin.x, frame.origin.y, 1, frame.size.height}), kRule);
    auto label = std::make_shared<sg::Label>(title, dialog_->isBoldButton(index) ? kBold : kRegular, kButtonFontSize);
    label->setHorizontalAlignment(sg::Label::HorizontalAlignment::Center);
    label->setVerticalAlignment(sg::Label::VerticalAlignment::Center);
    label->setPosition({frame.midX(), frame.midY()});
    label->setColor(dialog_->isDestructiveButton(index) ? kDestructive : kButtonText);
    addChild(label);
}

sg::Rect AppAlertView::buttonFrame(std::size_t index) const {
    const auto& buttons = dialog_->layout().buttons;
    return index < buttons.size() ? rect(buttons[index]) : sg::Rect{};
}

void AppAlertView::refreshField() {
    if (fieldLabel_) fieldLabel_->setText(dialog_->fieldText() + "|");
}

void AppAlertView::closeIf(bool answered) {
    if (answered) removeFromParent();
}

void AppAlertView::touchBegan(sg::Point inScene) {
    const sg::Point p = convertFromScene(inScene);
    dialog_->touchBegan({p.x, p.y});
}

void AppAlertView::touchEnded(sg::Point inScene) {
    auto self = shared_from_this();  // alive through the handler
    const sg::Point p = convertFromScene(inScene);
    closeIf(dialog_->touchEnded({p.x, p.y}));
}

void AppAlertView::insertText(const std::string& text) {
    if (dialog_->insertText(text)) refreshField();
}

void AppAlertView::deleteBackward() {
    if (dialog_->deleteBackward()) refreshField();
}

void AppAlertView::pressReturn() {
    auto self = shared_from_this();
    closeIf(dialog_->pressReturn());
}

void AppAlertView::pressEscape() {
    auto self = shared_from_this();
    closeIf(dialog_->pressEscape());
}

bool AppAlertView::press(std::size_t index) {
    auto self = shared_from_this();
    const bool answered = dialog_->press(index);
    closeIf(answered);
    return answered;
}

}  // namespace tonvaro
