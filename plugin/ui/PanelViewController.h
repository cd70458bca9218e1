#pragma once

#include <memory>

#include "plugin/ui/ScreenPanel.h"

namespace tonvaro {

class TAVAlert;

// What the front panel asks of the view controller that shows it in the
// host's window: when the view was loaded, and the presentation of alerts
// and document pickers over the panel. The controller outlives its panel.
// Main thread only.
class PanelViewController {
public:
    virtual ~PanelViewController() = default;

    // When the view was loaded, in absolute time (seconds, the clock of
    // hosttime::absoluteTime).
    virtual double timeWhenViewLoaded() const = 0;
    // Whether an alert (or another presented view) is open over the panel.
    virtual bool isPresentingAlert() const = 0;
    // False when nothing could be shown.
    virtual bool presentAlert(const std::shared_ptr<TAVAlert>& alert) = 0;
    virtual bool presentDocumentPicker(ScreenPanel::PickerRequest request) = 0;
};

}  // namespace tonvaro
