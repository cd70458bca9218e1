/*
 * Builds the export, sample import and archive import dialogs and turns their hooks into calls on
 * the front panel. The constructor makes the layer before the dialogs that show on it, and the
 * destructor takes the dialogs down in reverse. Hooks that need the panel's pages look them up at
 * each call and do nothing while there are none. After attach() the scene's updates keep a running
 * export going on screen, and touches go through the layer.
 */
#include "app/ui/dialogs/AppDialogs.h"

#include "app/audio/TAVAudio.h"
#include "app/export/ExportStaging.h"
#include "app/ui/dialogs/ArchiveImportDialogs.h"
#include "app/ui/dialogs/DialogLayer.h"
#include "app/ui/dialogs/ExportDialogs.h"
#include "app/ui/dialogs/SampleImportDialogs.h"
#include "app/ui/panel/PanelContent.h"
#include "app/ui/screen/QBScreen.h"
#include "platform/sg/Scene.h"

namespace tonvaro {

AppDialogs::AppDialogs(TAVAudio& host, AlertPresenter& alerts, sg::Size view, Panel panel)
    : panel_(std::move(panel)), layer_(std::make_unique<DialogLayer>(view)) {
    ExportStaging::clearLeftovers();
    // Looks the pages up anew at each call, since they may not exist yet when the hooks are made.
    // The hooks hold `this`, so they must not run once this object is gone.
    const auto content = [this] { return panel_.content ? panel_.content() : nullptr; };
    const auto selectPart = [content](int part) {
        if (PanelContent* pages = content()) pages->selectPart(part);
    };

    ExportDialogs::Hooks exportHooks;
    // Asks the host at each call, so a buffer size changed since start-up is followed; the host
    // must outlive the exports.
    exportHooks.blockFrames = [&host] { return uint32_t(host.audioBufferFrames()); };
    exportHooks.significantEvent = panel_.significantEvent;
    exportHooks.rate = panel_.rate;
    exportHooks.sampleLoaded = selectPart;
    exports_ = std::make_shared<ExportDialogs>(host.engine(), alerts, *layer_, std::move(exportHooks));

    SampleImportDialogs::Hooks importHooks;
    importHooks.significantEvent = panel_.significantEvent;
    importHooks.selectPart = selectPart;
    importHooks.reloadSampleList = [content] {
        if (PanelContent* pages = content()) pages->sampleFilesChanged();
    };
    importHooks.showMessage = [content](const std::string& text) {
        PanelContent* pages = content();
        if (pages && pages->screen()) pages->screen()->showMessage(text);
    };
    imports_ = std::make_unique<SampleImportDialogs>(host.engine(), alerts, *layer_, std::move(importHooks));

    ArchiveImportDialogs::Hooks archiveHooks;
    archiveHooks.openPattern = panel_.openPattern;
    archiveHooks.pressSongButton = panel_.pressSongButton;
    archiveHooks.stopTransport = [content] {
        if (PanelContent* pages = content()) pages->transportButton(0);
    };
    archiveHooks.leaveMenus = [content] {
        PanelContent* pages = content();
        if (!pages || !pages->screen()) return;
        pages->screen()->closeValueTable();
        pages->screen()->exitButton();
    };
    archives_ = std::make_unique<ArchiveImportDialogs>(host.engine(), alerts, std::move(archiveHooks));
}

// A running export stops before the layer it shows on goes.
AppDialogs::~AppDialogs() {
    archives_.reset();
    imports_.reset();
    // The scene's update callback holds only a weak reference, so this lets go of the owning one.
    exports_.reset();
}

void AppDialogs::attach(sg::Scene& scene) {
    layer_->attach(scene);
    // The scene may be held on after the dialogs are gone.
    scene.addUpdateCallback([exports = std::weak_ptr(exports_)](double) {
        if (auto dialogs = exports.lock()) dialogs->update();
    });
}

bool AppDialogs::coversPanel() const { return exports_->isExporting(); }

bool AppDialogs::handleTouch(const sg::Touch& touch) { return layer_->handleTouch(touch); }

}  // namespace tonvaro
