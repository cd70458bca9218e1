#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/sg/Geometry.h"

namespace tonvaro {

namespace sg {
class Scene;
class Touch;
}  // namespace sg
class AlertPresenter;
class ArchiveImportDialogs;
class DialogLayer;
class ExportDialogs;
class PanelContent;
class SampleImportDialogs;
class TAVAudio;

// The app's export and import dialogs with the layer they show on, wired to
// its audio host and front panel. Made at start-up, when no export runs yet:
// the work folders that an export interrupted by a crash left are removed
// then. Main thread only.
class AppDialogs {
public:
    // What the dialogs ask of the rest of the app.
    struct Panel {
        // The panel's pages and screen, null before they are built.
        std::function<PanelContent*()> content;
        // The rating prompt: a significant event's weight, and the ask.
        std::function<void(double weight)> significantEvent;
        std::function<void()> rate;
        // Opens a pattern or song position as the panel does.
        std::function<void(int32_t code)> openPattern;
        // The song button, which switches song mode on.
        std::function<void()> pressSongButton;
    };

    AppDialogs(TAVAudio& host, AlertPresenter& alerts, sg::Size view, Panel panel);
    ~AppDialogs();

    // Shows the dialogs in the window's scene and runs them each frame.
    void attach(sg::Scene& scene);
    // While an export renders its overlay covers the panel, whose frame
    // loop then rests: the export alone drives the engine.
    bool coversPanel() const;
    // A touch for an export's overlay or a picker; false when neither shows.
    bool handleTouch(const sg::Touch& touch);

    ExportDialogs& exports() { return *exports_; }
    SampleImportDialogs& imports() { return *imports_; }
    ArchiveImportDialogs& archiveImports() { return *archives_; }
    DialogLayer& layer() { return *layer_; }

private:
    Panel panel_;
    std::unique_ptr<DialogLayer> layer_;
    std::shared_ptr<ExportDialogs> exports_;
    std::unique_ptr<SampleImportDialogs> imports_;
    std::unique_ptr<ArchiveImportDialogs> archives_;
};

}  // namespace tonvaro
