#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/TAVAlert.h"

namespace tonvaro {

namespace ui {
class AlertController;
class MainThreadQueue;
}  // namespace ui

// Shows alerts to the user and reports the pressed button through the
// alert's pressAction; in the app, inside its window (InPanelAlertPresenter).
class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;
    virtual void present(std::shared_ptr<ui::AlertController> alert) = 0;
};

// The app's alerts: built as the plug-in's (TAVAlert, five open at most) and,
// unlike those, presented by themselves: the presentation is posted to the
// main thread, after the call has returned, whichever thread asked. None
// (and nothing shown) when five alerts are open already. A presentation
// still queued when these alerts are gone is dropped.
class AppAlerts {
public:
    AppAlerts(ui::MainThreadQueue& mainThread, AlertPresenter& presenter)
        : mainThread_(mainThread), presenter_(presenter) {}

    std::shared_ptr<TAVAlert> alert(std::string title, std::string message, const std::vector<std::string>& buttons,
                                    TAVAlert::Handler handler = {});
    std::shared_ptr<TAVAlert> inputText(std::string title, std::string message,
                                        std::optional<std::string> defaultText, std::string buttonOK,
                                        std::string buttonCancel, TAVAlert::Handler handler = {});

private:
    std::shared_ptr<TAVAlert> present(std::shared_ptr<TAVAlert> alert);

    ui::MainThreadQueue& mainThread_;
    AlertPresenter& presenter_;
    // Queued presentations hold it weakly: the presenter may be gone by then.
    std::shared_ptr<AlertPresenter*> presenterHandle_ = std::make_shared<AlertPresenter*>(&presenter_);
};

}  // namespace tonvaro
