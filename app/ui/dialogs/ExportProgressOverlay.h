#pragma once

#include <memory>
#include <string>

#include "platform/sg/Geometry.h"
#include "platform/sg/Node.h"

namespace tonvaro {

namespace sg {
class Label;
}

// What covers the front panel while an export renders: the whole view
// darkened (fading in), the export's status line, a progress bar that grows
// from the left and a "Cancel" button. Placed with its origin at the view's
// lower left corner; named "exporting", its button "exportCancel".
class ExportProgressOverlay : public sg::Node {
public:
    static constexpr double kBarWidth = 333, kFadeSeconds = 0.4, kOpacity = 0.8;

    explicit ExportProgressOverlay(sg::Size view);

    // The bar's share, 0 to 1.
    void setProgress(float progress);
    double shownProgress() const;
    // The status line; an empty text keeps the one shown.
    void setStatus(const std::string& text);
    const std::string& status() const { return status_; }
    // Whether a point of the view lies on the Cancel button.
    bool hitsCancel(sg::Point inView) const { return cancelFrame_.contains(inView); }
    sg::Rect cancelFrame() const { return cancelFrame_; }

private:
    std::shared_ptr<sg::Label> label_;
    std::shared_ptr<sg::Node> bar_;
    sg::Rect cancelFrame_;
    std::string status_;
};

}  // namespace tonvaro
