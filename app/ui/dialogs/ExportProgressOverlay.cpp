#include "app/ui/dialogs/ExportProgressOverlay.h"

#include <algorithm>

#include "platform/sg/Actions.h"
#include "platform/sg/Label.h"
#include "platform/sg/Shape.h"

namespace tonvaro {
namespace {

constexpr double kButtonWidth = 112, kButtonHeight = 36;
const sg::Color kButton = sg::Color::rgb8(80, 80, 80);

std::shared_ptr<sg::Shape> filled(const sg::Path& path, const sg::Color& color) {
    auto shape = std::make_shared<sg::Shape>(path);
    shape->setFillColor(color);
    shape->setStrokeColor(sg::Color::clear());
    return shape;
}

std::shared_ptr<sg::Label> centred(const std::string& text, const char* font, double size, sg::Point at) {
    auto label = std::make_shared<sg::Label>(text, font, size);
    label->setHorizontalAlignment(sg::Label::HorizontalAlignment::Center);
    label->setVerticalAlignment(sg::Label::VerticalAlignment::Center);
    label->setColor(sg::Color::white());
    label->setPosition(at);
    return label;
}

}  // namespace

ExportProgressOverlay::ExportProgressOverlay(sg::Size view) {
    setName("exporting");
    setZPosition(950);  // over the panel and its pickers, under the alerts
    addChild(filled(sg::Path::rect({0, 0, view.width, view.height}), sg::Color::black()));
    const double midX = view.width / 2;

    label_ = centred("", "HelveticaNeue", 20, {midX, view.height * 0.55});
    label_->setMaxWidth(view.width - 40);
    addChild(label_);

    cancelFrame_ = {midX - kButtonWidth / 2, view.height * 0.43 - kButtonHeight / 2, kButtonWidth, kButtonHeight};
    auto button = filled(sg::Path::roundedRect(cancelFrame_, 7), kButton);
    button->setName("exportCancel");
    button->setStrokeColor(sg::Color::rgb8(130, 130, 130));
    button->setLineWidth(1);
    addChild(button);
    addChild(centred("Cancel", "ArialMT", 16, {cancelFrame_.midX(), cancelFrame_.midY()}));

    // A faint track shows where the bar will end.
    const double left = midX - kBarWidth / 2;
    addChild(filled(sg::Path::rect({left, view.height / 2 - 1, kBarWidth, 2}), sg::Color::white().withAlpha(0.18)));
    bar_ = filled(sg::Path::rect({0, -1, kBarWidth, 2}), sg::Color::white());
    bar_->setPosition({left, view.height / 2});
    bar_->setXScale(0);
    addChild(bar_);

    setAlpha(0);
    run(sg::actions::fadeTo(kOpacity, kFadeSeconds));
}

void ExportProgressOverlay::setProgress(float progress) { bar_->setXScale(std::clamp(double(progress), 0.0, 1.0)); }

double ExportProgressOverlay::shownProgress() const { return bar_->xScale(); }

void ExportProgressOverlay::setStatus(const std::string& text) {
    if (text.empty() || text == status_) return;
    status_ = text;
    label_->setText(text);
}

}  // namespace tonvaro
