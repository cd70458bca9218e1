/*
 * Builds one alert as a scene node centred on its own origin and feeds touches and keys to an
 * AlertDialog, which keeps the layout and decides whether an input answers the alert. The
 * constructor draws everything once; afterwards only the text field's label changes. Inputs that
 * can answer pass the dialog's result to closeIf, which takes the node off its parent.
 */
#include "plugin/ui/PanelAlertView.h"

#include "panel/WrappedText.h"
#include "platform/sg/Label.h"
#include "platform/sg/Shape.h"
#include "platform/ui/AlertController.h"
#include "plugin/ui/TAVTouch.h"

namespace tonvaro {
namespace {

const sg::Color kBox = sg::Color::rgb8(60, 64, 70);
const sg::Color kRule = sg::Color::rgb8(92, 96, 103);
const sg::Color kText = sg::Color::rgb8(236, 238, 240);
const sg::Color kButtonText = sg::Color::rgb8(120, 190, 255);
const sg::Color kDestructive = sg::Color::rgb8(255, 105, 97);

sg::Rect rect(const AlertRect& r) { return {r.x, r.y, r.width, r.height}; }

// The stroke is set clear so that only the fill shows, which keeps half-unit rules from growing an
// outline.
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

// A centred label of several lines no wider than the box's text column,
// hanging from its top edge.
std::shared_ptr<sg::Label> wrappedLabel(const std::string& text, const char* font, double size) {
    // The probe is never added to the scene. It has the font and size of the final label, so the
    // measured line widths match what will be drawn.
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

PanelAlertView::PanelAlertView(std::shared_ptr<ui::AlertController> alert, sg::Size window) {
    // The high z keeps the alert above siblings with a lower one.
    setZPosition(1000);
    build(window, alert);
}

void PanelAlertView::build(sg::Size window, const std::shared_ptr<ui::AlertController>& alert) {
    // The origin is the window's centre, so a 400 by 300 window is dimmed from (-200, -150) to
    // (200, 150).
    fill(*this, sg::Path::rect({-window.width / 2, -window.height / 2, window.width, window.height}),
         sg::Color::black().withAlpha(0.5));
    // Both labels are made before the layout because their wrapped heights are inputs to it; their
    // positions can be set only afterwards.
    auto title = wrappedLabel(alert->title(), "Helvetica-Bold", 15);
    auto message = wrappedLabel(alert->message(), "Helvetica", 12.5);
    // Empty text counts as height 0, whatever an empty label would measure, so the layout is told
    // that nothing is there.
    const double titleHeight = alert->title().empty() ? 0 : title->textSize().height;
    const double messageHeight = alert->message().empty() ? 0 : message->textSize().height;
    // The box stays inside the window, a little clear of its edges.
    dialog_ = std::make_unique<AlertDialog>(alert, layOutAlert(titleHeight, messageHeight, alert->textField() != nullptr,
                                                               alert->actions().size(), window.height - 16));
    const AlertLayout& layout = dialog_->layout();

    auto box = std::make_shared<sg::Shape>(sg::Path::roundedRect(rect(layout.box), 12));
    box->setFillColor(kBox);
    box->setStrokeColor(sg::Color::rgb8(104, 109, 117));
    box->setLineWidth(1);
    addChild(box);
    title->setPosition({0, layout.titleTop});
    addChild(title);
    // An empty message is not added to the scene at all.
    if (messageHeight > 0) {
        message->setPosition({0, layout.messageTop});
        addChild(message);
    }
    if (dialog_->hasTextField()) {
        const sg::Rect field = rect(layout.field);
        fill(*this, sg::Path::roundedRect(field, 5), sg::Color::rgb8(22, 23, 26));
        fieldLabel_ = std::make_shared<sg::Label>("", "Helvetica", 13);
        fieldLabel_->setVerticalAlignment(sg::Label::VerticalAlignment::Center);
        fieldLabel_->setPosition({field.origin.x + 7, field.midY()});
        fieldLabel_->setColor(kText);
        // Seven units are kept free on each side: a field 200 wide leaves 186 for the text.
        fieldLabel_->setMaxWidth(field.size.width - 14);
        addChild(fieldLabel_);
        // Draws the caret at once, before anything is typed.
        refreshField();
    }
    // Exactly two buttons count as sharing a row, so the second also gets an upright rule on its
    // left edge.
    const bool sideBySide = layout.buttons.size() == 2;
    for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
        const sg::Rect frame = rect(layout.buttons[i]);
        // The rule lies just inside the frame's highest y: a frame at y 10, 40 high, has it from
        // 49.5 to 50.
        fill(*this, sg::Path::rect({frame.origin.x, frame.origin.y + frame.size.height - 0.5, frame.size.width, 0.5}),
             kRule);
        if (sideBySide && i == 1) fill(*this, sg::Path::rect({frame.origin.x, frame.origin.y, 0.5, frame.size.height}), kRule);
        // One index picks the frame, the action and the dialog's bold and destructive flags, so
        // all of them must keep the same order.
        label(*this, alert->actions()[i].title, dialog_->isBoldButton(i) ? "Helvetica-Bold" : "Helvetica", 14,
              {frame.midX(), frame.midY()}, dialog_->isDestructiveButton(i) ? kDestructive : kButtonText);
    }
}

// An index past the last button gives an empty rectangle instead of reading out of range.
sg::Rect PanelAlertView::buttonFrame(std::size_t index) const {
    const auto& buttons = dialog_->layout().buttons;
    return index < buttons.size() ? rect(buttons[index]) : sg::Rect{};
}

void PanelAlertView::refreshField() {
    // The bar is a caret added for display only. Without a text field there is no label and the
    // call does nothing.
    if (fieldLabel_) fieldLabel_->setText(fieldText() + "|");
}

void PanelAlertView::closeIf(bool answered) {
    // Leaving the parent may drop the last owner, which is why callers hold a shared pointer to
    // the view across this call.
    if (answered) removeFromParent();
}

// Accepts the touch wherever it lands, also outside the box; nothing closes before the touch ends.
bool PanelAlertView::touchBegan(const TAVTouch& touch) {
    const sg::Point p = touch.locationInNode(*this);
    dialog_->touchBegan({p.x, p.y});
    return true;
}

void PanelAlertView::touchEnded(const TAVTouch& touch) {
    auto self = shared_from_this();  // alive through the handler
    const sg::Point p = touch.locationInNode(*this);
    closeIf(dialog_->touchEnded({p.x, p.y}));
}

void PanelAlertView::insertText(const std::string& text) {
    if (dialog_->insertText(text)) refreshField();
}

void PanelAlertView::deleteBackward() {
    if (dialog_->deleteBackward()) refreshField();
}

void PanelAlertView::pressReturn() {
    // Needs the view to be owned by a shared_ptr already; otherwise shared_from_this throws.
    auto self = shared_from_this();
    closeIf(dialog_->pressReturn());
}

void PanelAlertView::pressEscape() {
    auto self = shared_from_this();
    closeIf(dialog_->pressEscape());
}

// Answers by button index without a touch and tells the caller whether the dialog took it as an
// answer.
bool PanelAlertView::press(std::size_t index) {
    auto self = shared_from_this();
    const bool answered = dialog_->press(index);
    closeIf(answered);
    return answered;
}

}  // namespace tonvaro
