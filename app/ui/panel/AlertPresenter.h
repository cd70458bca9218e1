#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plugin/ui/TAVAlert.h"

namespace tonvaro {

namespace ui {
class AlertController;
class MainThreadQueue;
}  // namespace ui

// Shows alerts to the user and reports the pressed button through the
// alert's pressAction: in the app's window (InPanelAlertPresenter), or on
// the console for runs without one.
class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;
    virtual void present(std::shared_ptr<ui::AlertController> alert) = 0;
};

// The app's alerts: built as the plug-in's (TAVAlert, five open at most) and,
// unlike those, presented by themselves: the presentation is posted to the
// main thread, after the call has returned, whichever thread asked. None
// (and nothing shown) when five alerts are open already.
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
};

// Writes each alert to a stream and answers it with its last button (the
// cancelling one of every alert the app shows), so nothing waits forever
// and nothing is done that the user did not ask for.
class ConsoleAlertPresenter : public AlertPresenter {
public:
    explicit ConsoleAlertPresenter(std::ostream& out) : out_(out) {}
    void present(std::shared_ptr<ui::AlertController> alert) override;

private:
    std::ostream& out_;
};

}  // namespace tonvaro
