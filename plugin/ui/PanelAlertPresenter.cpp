#include "plugin/ui/PanelAlertPresenter.h"

#include "platform/sg/Node.h"
#include "plugin/ui/PanelAlertView.h"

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
