#include "app/ui/panel/InPanelAlertPresenter.h"

#include "platform/sg/Touch.h"

namespace tonvaro {
namespace {

// The app panel's own greys, with the screen's blue for the buttons.
const AlertStyle kAppAlertStyle{.backdropAlpha = 0.55,
                                .box = sg::Color::rgb8(38, 40, 44),
                                .boxEdge = sg::Color::rgb8(86, 90, 98),
                                .boxRadius = 10,
                                .text = sg::Color::rgb8(232, 234, 236),
                                .buttonText = sg::Color::rgb8(110, 185, 255),
                                .destructive = sg::Color::rgb8(255, 110, 100),
                                .rule = sg::Color::rgb8(70, 73, 80),
                                .ruleWidth = 1,
                                .field = sg::Color::rgb8(16, 17, 19),
                                .fieldEdge = sg::Color::rgb8(70, 73, 80),
                                .fieldRadius = 4,
                                .boldFont = "HelveticaNeue-Bold",
                                .regularFont = "HelveticaNeue",
                                .titleSize = 16,
                                .messageSize = 13,
                                .fieldTextSize = 14,
                                .buttonSize = 15};

}  // namespace

InPanelAlertPresenter::InPanelAlertPresenter(sg::Size view) : AlertStack(kAppAlertStyle, view) {}

void InPanelAlertPresenter::attach(sg::Node& layer) {
    setLayer(layer);
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& alert : waiting) present(std::move(alert));
}

// The scene's origin is the window's lower left corner.
void InPanelAlertPresenter::present(std::shared_ptr<ui::AlertController> alert) {
    if (!alert) return;
    if (!layer()) {
        waiting_.push_back(std::move(alert));
        return;
    }
    show(alert, {window().width / 2, window().height / 2});
}

bool InPanelAlertPresenter::handleTouch(const sg::Touch& touch) {
    if (!fingers_.takes(touch, isShowingAlert())) return false;
    routeToAlert(touch);
    return true;
}

}  // namespace tonvaro
