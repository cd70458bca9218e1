/*
 * Draws an alert as child nodes and turns touches and keys into answers. The constructor measures
 * the texts, has the layout computed from those sizes, stores it in the dialog and then places the
 * nodes by it. Input goes to the dialog, whose bool results decide whether the field is redrawn or
 * the view leaves its parent. The view must be owned by a shared_ptr before a call that may answer
 * the alert.
 */
#include "platform/ui/views/PanelAlertView.h"

#include <algorithm>

#include "panel/WrappedText.h"
#include "platform/sg/Label.h"
#include "platform/sg/Shape.h"
#include "platform/ui/AlertController.h"

namespace tonvaro {
namespace {

// The box keeps this much of the window's height clear.
constexpr double kWindowClearance = 16;

sg::Rect rect(const AlertRect& r) { return {r.x, r.y, r.width, r.height}; }

std::shared_ptr<sg::Shape> fill(sg::Node& parent, const sg::Path& path, const sg::Color& color) {
    auto shape = std::make_shared<sg::Shape>(path);
    shape->setFillColor(color);
    shape->setStrokeColor(sg::Color::clear());
    parent.addChild(shape);
    return shape;
}

// A centred label of several lines no wider than the box's text column,
// hanging from its top edge.
std::shared_ptr<sg::Label> wrappedLabel(const std::string& text, const std::string& font, double size,
                                        const sg::Color& color) {
    // One label is reused for measuring, so lines are broken by their width in the same font and
    // size they are drawn in.
    sg::Label probe("", font, size);
    const auto measure = [&probe](const std::string& line) {
        probe.setText(line);
        return probe.textSize().width;
    };
    auto node = std::make_shared<sg::Label>(wrappedText(text, AlertLayout::kTextWidth, measure), font, size);
    node->setHorizontalAlignment(sg::Label::HorizontalAlignment::Center);
    node->setVerticalAlignment(sg::Label::VerticalAlignment::Top);
    node->setColor(color);
    return node;
}

}  // namespace

PanelAlertView::PanelAlertView(std::shared_ptr<ui::AlertController> alert, sg::Size window, const AlertStyle& style)
    : style_(style) {
    // Higher than the 900 of PanelDocumentPicker, so an alert covers a picker under the same
    // parent.
    setZPosition(1000);
    build(window, alert);
}

void PanelAlertView::build(sg::Size window, const std::shared_ptr<ui::AlertController>& alert) {
    // The origin is the centre: a 400 by 300 window gives a veil from -200, -150 to 200, 150.
    fill(*this, sg::Path::rect({-window.width / 2, -window.height / 2, window.width, window.height}),
         sg::Color::black().withAlpha(style_.backdropAlpha));
    auto title = wrappedLabel(alert->title(), style_.boldFont, style_.titleSize, style_.text);
    auto message = wrappedLabel(alert->message(), style_.regularFont, style_.messageSize, style_.text);
    // An empty text counts as height 0 whatever its label measures; a message of height 0 is also
    // not added below.
    const double titleHeight = alert->title().empty() ? 0 : title->textSize().height;
    const double messageHeight = alert->message().empty() ? 0 : message->textSize().height;
    // All titles are measured in bold, because the dialog that tells which are bold needs this
    // width for its layout first.
    double widestButton = 0;
    for (const auto& action : alert->actions())
        widestButton =
            std::max(widestButton, sg::Label(action.title, style_.boldFont, style_.buttonSize).textSize().width);
    // Must exist before the field and buttons are added, since both read its layout. A window 300
    // high passes 284 as the height limit.
    dialog_ = std::make_unique<AlertDialog>(alert, layOutAlert(titleHeight, messageHeight, alert->textField() != nullptr,
                                                               alert->actions().size(),
                                                               window.height - kWindowClearance, widestButton));
    const AlertLayout& layout = dialog_->layout();

    auto box = std::make_shared<sg::Shape>(sg::Path::roundedRect(rect(layout.box), style_.boxRadius));
    box->setFillColor(style_.box);
    box->setStrokeColor(style_.boxEdge);
    box->setLineWidth(1);
    addChild(box);
    title->setPosition({0, layout.titleTop});
    addChild(title);
    if (messageHeight > 0) {
        message->setPosition({0, layout.messageTop});
        addChild(message);
    }
    if (dialog_->hasTextField()) addField();
    for (std::size_t i = 0; i < layout.buttons.size(); ++i) addButton(i, alert->actions()[i].title);
}

void PanelAlertView::addField() {
    const sg::Rect field = rect(dialog_->layout().field);
    auto frame = fill(*this, sg::Path::roundedRect(field, style_.fieldRadius), style_.field);
    if (style_.fieldEdge) {
        frame->setStrokeColor(*style_.fieldEdge);
        frame->setLineWidth(1);
    }
    fieldLabel_ = std::make_shared<sg::Label>("", style_.regularFont, style_.fieldTextSize);
    fieldLabel_->setVerticalAlignment(sg::Label::VerticalAlignment::Center);
    fieldLabel_->setPosition({field.origin.x + 7, field.midY()});
    fieldLabel_->setColor(style_.text);
    // 7 is kept free on each side: a field 200 wide leaves 186 for the text.
    fieldLabel_->setMaxWidth(field.size.width - 14);
    addChild(fieldLabel_);
    refreshField();
}

// A rule above each button, and between two side by side.
void PanelAlertView::addButton(std::size_t index, const std::string& title) {
    const sg::Rect frame = rect(dialog_->layout().buttons[index]);
    const double rule = style_.ruleWidth;
    // Lies inside the button's top edge, as y grows upward: in a frame from y 0 to 44, a rule of 1
    // covers 43 to 44.
    fill(*this, sg::Path::rect({frame.origin.x, frame.origin.y + frame.size.height - rule, frame.size.width, rule}),
         style_.rule);
    if (dialog_->layout().buttons.size() == 2 && index == 1)
        fill(*this, sg::Path::rect({frame.origin.x, frame.origin.y, rule, frame.size.height}), style_.rule);
    auto label = std::make_shared<sg::Label>(
        title, dialog_->isBoldButton(index) ? style_.boldFont : style_.regularFont, style_.buttonSize);
    label->setHorizontalAlignment(sg::Label::HorizontalAlignment::Center);
    label->setVerticalAlignment(sg::Label::VerticalAlignment::Center);
    label->setPosition({frame.midX(), frame.midY()});
    label->setColor(dialog_->isDestructiveButton(index) ? style_.destructive : style_.buttonText);
    addChild(label);
}

sg::Rect PanelAlertView::buttonFrame(std::size_t index) const {
    const auto& buttons = dialog_->layout().buttons;
    return index < buttons.size() ? rect(buttons[index]) : sg::Rect{};
}

// The bar at the end stands for the cursor and is added for display only, not to the dialog's
// text. Does nothing for an alert without a field.
void PanelAlertView::refreshField() {
    if (fieldLabel_) fieldLabel_->setText(fieldText() + "|");
}

void PanelAlertView::closeIf(bool answered) {
    if (answered) removeFromParent();
}

void PanelAlertView::touchBegan(sg::Point inScene) {
    const sg::Point p = convertFromScene(inScene);
    dialog_->touchBegan({p.x, p.y});
}

void PanelAlertView::touchEnded(sg::Point inScene) {
    auto self = shared_from_this();  // alive through the handler
    const sg::Point p = convertFromScene(inScene);
    closeIf(dialog_->touchEnded({p.x, p.y}));
}

void PanelAlertView::insertText(const std::string& text) {
    if (dialog_->insertText(text)) refreshField();
}

void PanelAlertView::deleteBackward() {
    if (dialog_->deleteBackward()) refreshField();
}

void PanelAlertView::pressReturn() {
    // As in touchEnded, self is needed because removeFromParent may drop the last owner while this
    // call is still running.
    auto self = shared_from_this();
    closeIf(dialog_->pressReturn());
}

void PanelAlertView::pressEscape() {
    auto self = shared_from_this();
    closeIf(dialog_->pressEscape());
}

bool PanelAlertView::press(std::size_t index) {
    auto self = shared_from_this();
    const bool answered = dialog_->press(index);
    closeIf(answered);
    return answered;
}

}  // namespace tonvaro
