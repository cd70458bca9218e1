#pragma once

#include <functional>
#include <memory>

#include "platform/sg/Geometry.h"
#include "platform/sg/LayerFingers.h"
#include "platform/ui/views/PanelDocumentPicker.h"

namespace tonvaro {

namespace sg {
class Node;
class Touch;
}  // namespace sg
class ExportProgressOverlay;

// Where the export and import dialogs show over the app's front panel: the
// export's progress overlay and one in-window document picker at a time.
// While either shows it takes every touch put down; a finger that was down
// before it showed stays with the panel. Main thread only.
class DialogLayer {
public:
    explicit DialogLayer(sg::Size view) : view_(view) {}
    ~DialogLayer();

    // The node they are placed on (the scene, origin at its lower left).
    void attach(sg::Node& layer) { layer_ = &layer; }
    sg::Size viewSize() const { return view_; }

    // Shows a picker; false (and nothing shown) while another one shows or
    // before attach().
    bool presentPicker(PanelDocumentPicker::Options options, PanelDocumentPicker::PickHandler onPick,
                       PanelDocumentPicker::CancelHandler onCancel);
    PanelDocumentPicker* picker() const;

    // The overlay, made on the first call; `onCancel` runs for a touch on
    // its Cancel button.
    ExportProgressOverlay& showOverlay(std::function<void()> onCancel);
    void hideOverlay();
    ExportProgressOverlay* overlay() const { return overlay_.get(); }

    // A touch for the overlay or the picker (true): put down while one
    // shows, or the rest of such a touch; false for the panel's touches.
    bool handleTouch(const sg::Touch& touch);

private:
    sg::Size view_;
    sg::Node* layer_ = nullptr;
    std::weak_ptr<PanelDocumentPicker> picker_;
    std::shared_ptr<ExportProgressOverlay> overlay_;
    std::function<void()> onCancel_;
    sg::LayerFingers fingers_;
};

}  // namespace tonvaro
