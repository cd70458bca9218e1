/*
 * Shows alerts and at most one document picker on a layer that the owner supplies, and shares out
 * touches between them. Alerts go through the AlertStack base, while the picker is added to the
 * layer directly and watched through a weak pointer. handleTouch first decides whether the dialogs
 * take a touch at all, then passes it to the alerts if one is showing and otherwise to the picker.
 */
#include "plugin/ui/PanelAlertPresenter.h"

#include "platform/sg/Node.h"
#include "platform/sg/Touch.h"
#include "platform/ui/views/PanelAlertView.h"

namespace tonvaro {
namespace {

// The plug-in panel's greys, with the screen's blue for the buttons.
const AlertStyle kPanelAlertStyle{.backdropAlpha = 0.5,
                                  .box = sg::Color::rgb8(60, 64, 70),
                                  .boxEdge = sg::Color::rgb8(104, 109, 117),
                                  .boxRadius = 12,
                                  .text = sg::Color::rgb8(236, 238, 240),
                                  .buttonText = sg::Color::rgb8(120, 190, 255),
                                  .destructive = sg::Color::rgb8(255, 105, 97),
                                  .rule = sg::Color::rgb8(92, 96, 103),
                                  .ruleWidth = 0.5,
                                  .field = sg::Color::rgb8(22, 23, 26),
                                  .fieldEdge = std::nullopt,
                                  .fieldRadius = 5,
                                  .boldFont = "Helvetica-Bold",
                                  .regularFont = "Helvetica",
                                  .titleSize = 15,
                                  .messageSize = 12.5,
                                  .fieldTextSize = 13,
                                  .buttonSize = 14};

}  // namespace

PanelAlertPresenter::PanelAlertPresenter(sg::Node& layer, sg::Size window)
    : AlertStack(kPanelAlertStyle, window) {
    setLayer(layer);
}

// The layer's origin is the window's centre.
std::shared_ptr<PanelAlertView> PanelAlertPresenter::present(const std::shared_ptr<ui::AlertController>& alert) {
    return show(alert, {0, 0});
}

bool PanelAlertPresenter::presentPicker(PanelDocumentPicker::Options options, PanelDocumentPicker::PickHandler onPick,
                                        PanelDocumentPicker::CancelHandler onCancel) {
    // A second request is refused while a picker is up, and its handlers are never called.
    if (picker()) return false;
    auto shown =
        std::make_shared<PanelDocumentPicker>(std::move(options), window(), std::move(onPick), std::move(onCancel));
    layer()->addChild(shown);
    // The layer keeps the picker alive; holding it weakly here lets it go once the layer drops it.
    picker_ = shown;
    return true;
}

// A picker that was answered has left the layer.
PanelDocumentPicker* PanelAlertPresenter::picker() const {
    // The parent is checked too, because a picker that has left the layer may still be held
    // elsewhere for a moment.
    auto shown = picker_.lock();
    return shown && shown->parent() ? shown.get() : nullptr;
}

// The newest alert takes the touch; the picker under it gets none.
bool PanelAlertPresenter::handleTouch(const sg::Touch& touch) {
    // False lets GameScene hand the touch on to the panel.
    if (!fingers_.takes(touch, isShowing())) return false;
    if (isShowingAlert())
        routeToAlert(touch);
    else
        routeToPicker(touch);
    return true;
}

void PanelAlertPresenter::routeToPicker(const sg::Touch& touch) {
    PanelDocumentPicker* shown = picker();
    // With no picker up the touch goes nowhere, yet handleTouch still reports it as taken, so it
    // does not fall through to the panel below.
    if (!shown) return;
    switch (touch.phase()) {
        case sg::TouchPhase::Began: shown->touchBegan(touch); break;
        case sg::TouchPhase::Moved: shown->touchMoved(touch); break;
        case sg::TouchPhase::Ended: shown->touchEnded(touch); break;
        case sg::TouchPhase::Cancelled: break;
    }
}

}  // namespace tonvaro
