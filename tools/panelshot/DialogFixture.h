#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sg/Image.h"

namespace tonvaro {

class PanelAlertPresenter;
class PanelDocumentPicker;
class TAVAlert;
namespace sg {
class Node;
class Scene;
class SceneRenderer;
}  // namespace sg

// The in-panel dialogs over a plain panel-coloured window: a two-button
// alert, a four-button alert, a text alert, and the document picker over a
// small folder of its own. Renders off-screen at a pixel scale.
class DialogFixture {
public:
    static const std::vector<std::string>& stateNames();

    explicit DialogFixture(double pixelScale = 2);
    ~DialogFixture();
    DialogFixture(const DialogFixture&) = delete;
    DialogFixture& operator=(const DialogFixture&) = delete;

    bool enter(const std::string& state);
    const sg::Image& render();

    PanelAlertPresenter& presenter() const { return *presenter_; }
    PanelDocumentPicker* picker() const { return picker_.get(); }
    const std::filesystem::path& pickerFolder() const { return folder_; }

private:
    void makePickerFolder();

    std::shared_ptr<sg::Scene> scene_;
    std::shared_ptr<sg::Node> layer_;
    std::unique_ptr<sg::SceneRenderer> renderer_;
    std::unique_ptr<PanelAlertPresenter> presenter_;
    std::shared_ptr<PanelDocumentPicker> picker_;
    std::shared_ptr<TAVAlert> alert_;  // shown, never answered
    std::filesystem::path base_, folder_;
};

}  // namespace tonvaro
