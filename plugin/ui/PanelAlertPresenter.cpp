#include "plugin/ui/PanelAlertPresenter.h"

#include "platform/sg/Node.h"
#include "platform/sg/Touch.h"
#include "plugin/ui/PanelAlertView.h"
#include "plugin/ui/TAVTouch.h"

namespace tonvaro {

std::shared_ptr<PanelAlertView> PanelAlertPresenter::present(const std::shared_ptr<ui::AlertController>& alert) {
    if (!alert) return nullptr;
    auto view = std::make_shared<PanelAlertView>(alert, window_);
    if (auto top = topAlert()) view->setZPosition(top->zPosition() + 1);
    layer_.addChild(view);
    return view;
}

std::shared_ptr<PanelAlertView> PanelAlertPresenter::topAlert() const {
    std::shared_ptr<PanelAlertView> top;
    for (const auto& child : layer_.children())
        if (auto view = std::dynamic_pointer_cast<PanelAlertView>(child))
            if (!top || view->zPosition() >= top->zPosition()) top = view;
    return top;
}

bool PanelAlertPresenter::presentPicker(PanelDocumentPicker::Options options, PanelDocumentPicker::PickHandler onPick,
                                        PanelDocumentPicker::CancelHandler onCancel) {
    if (picker()) return false;
    auto shown =
        std::make_shared<PanelDocumentPicker>(std::move(options), window_, std::move(onPick), std::move(onCancel));
    layer_.addChild(shown);
    picker_ = shown;
    return true;
}

// A picker that was answered has left the layer.
PanelDocumentPicker* PanelAlertPresenter::picker() const {
    auto shown = picker_.lock();
    return shown && shown->parent() ? shown.get() : nullptr;
}

bool PanelAlertPresenter::handleTouch(const sg::Touch& touch) {
    if (!fingers_.takes(touch, isShowing())) return false;
    const TAVTouch finger(touch);
    switch (touch.phase()) {
        case sg::TouchPhase::Began:
            if (!touchBegan(finger)) routeToPicker(touch);
            break;
        case sg::TouchPhase::Moved:
            if (!isShowingAlert()) routeToPicker(touch);
            break;
        case sg::TouchPhase::Ended:
            if (!touchEnded(finger)) routeToPicker(touch);
            break;
        case sg::TouchPhase::Cancelled: break;
    }
    return true;
}

void PanelAlertPresenter::routeToPicker(const sg::Touch& touch) {
    PanelDocumentPicker* shown = picker();
    if (!shown) return;
    const TAVTouch finger(touch);
    switch (touch.phase()) {
        case sg::TouchPhase::Began: shown->touchBegan(finger); break;
        case sg::TouchPhase::Moved: shown->touchMoved(finger); break;
        case sg::TouchPhase::Ended: shown->touchEnded(finger); break;
        case sg::TouchPhase::Cancelled: break;
    }
}

bool PanelAlertPresenter::touchBegan(const TAVTouch& touch) {
    auto top = topAlert();
    return top && top->touchBegan(touch);
}

bool PanelAlertPresenter::touchEnded(const TAVTouch& touch) {
    auto top = topAlert();
    if (!top) return false;
    top->touchEnded(touch);
    return true;
}

bool PanelAlertPresenter::insertText(const std::string& text) {
    auto top = topAlert();
    if (top) top->insertText(text);
    return bool(top);
}

bool PanelAlertPresenter::deleteBackward() {
    auto top = topAlert();
    if (top) top->deleteBackward();
    return bool(top);
}

bool PanelAlertPresenter::pressReturn() {
    auto top = topAlert();
    if (top) top->pressReturn();
    return bool(top);
}

bool PanelAlertPresenter::pressEscape() {
    auto top = topAlert();
    if (top) top->pressEscape();
    return bool(top);
}

}  // namespace tonvaro
