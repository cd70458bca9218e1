/*
 * Builds a small scene of a flat background, a faint caption and a centred layer, then puts one
 * named dialog on that layer and draws it off-screen. The constructor lays down what the states
 * share; enter() picks the dialog by name, and render() draws the scene as it then stands. Alerts
 * reach the layer through the presenter, while the document picker is added to it directly and
 * lists a scratch folder that the destructor deletes.
 */
#include "tools/panelshot/DialogFixture.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "platform/sg/Label.h"
#include "platform/sg/Scene.h"
#include "platform/sg/SceneRenderer.h"
#include "platform/sg/Shape.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/TAVAlert.h"
#include "platform/ui/views/PanelDocumentPicker.h"
#include "plugin/ui/PanelAlertPresenter.h"

namespace tonvaro {
namespace {

constexpr float kWidth = 480, kHeight = 360;

}  // namespace

// The names must match the branches of enter(), which compares the strings itself.
const std::vector<std::string>& DialogFixture::stateNames() {
    static const std::vector<std::string> names = {"alert", "alert4", "textalert", "picker"};
    return names;
}

DialogFixture::DialogFixture(double pixelScale) {
    scene_ = std::make_shared<sg::Scene>(sg::Size{kWidth, kHeight}, pixelScale);
    auto back = std::make_shared<sg::Shape>(sg::Path::rect({0, 0, kWidth, kHeight}));
    back->setFillColor(sg::Color::rgb8(92, 96, 104));
    scene_->addChild(back);
    auto hint = std::make_shared<sg::Label>("PANEL", "RobotoCondensed-Bold", 40);
    hint->setPosition({kWidth / 2, kHeight / 2});
    hint->setHorizontalAlignment(sg::Label::HorizontalAlignment::Center);
    hint->setColor(sg::Color::rgb8(120, 124, 132));
    scene_->addChild(hint);
    // The layer's origin is the middle of the window, so a dialog at {0, 0} in it is centred. The
    // presenter holds on to this node by reference, and as a later member it is destroyed before
    // the layer.
    layer_ = std::make_shared<sg::Node>();
    layer_->setPosition({kWidth / 2, kHeight / 2});
    scene_->addChild(layer_);
    presenter_ = std::make_unique<PanelAlertPresenter>(*layer_, sg::Size{kWidth, kHeight});
    renderer_ = std::make_unique<sg::SceneRenderer>(scene_);
}

DialogFixture::~DialogFixture() {
    if (alert_) alert_->release();
    picker_.reset();
    if (!base_.empty()) {
        // The error_code overload keeps a failed delete from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(base_, ignored);
    }
}

void DialogFixture::makePickerFolder() {
    // The picker shows the folder above the one it lists: a unique scratch
    // folder holds one of a fixed name, so every run draws the same picture.
    std::string scratch = (std::filesystem::temp_directory_path() / "tonvaro-picker-XXXXXX").string();
    // mkdtemp writes the unique name over the X's in place, hence the mutable string. On failure
    // base_ stays empty, which also tells the destructor that there is nothing to delete.
    if (!::mkdtemp(scratch.data())) return;
    base_ = scratch;
    folder_ = base_ / "tonvaro-picker" / "Samples";
    for (const char* sub : {"Breaks", "One Shots", "Vocals"}) std::filesystem::create_directories(folder_ / sub);
    // Names differ in extension, letter case and a leading dot, so the list is put to the test by
    // files inside and outside the picker's extension filter.
    for (const char* file : {"Kick 808.wav", "Snare Tight.aif", "Hat Open.flac", "Clap.WAV", "readme.txt",
                             "Perc Loop 120.wav", ".hidden.wav"})
        std::ofstream(folder_ / file) << "x";
}

bool DialogFixture::enter(const std::string& state) {
    // The alerts are only pictured, so their answer callback does nothing.
    auto none = [](int, std::optional<std::string>) {};
    std::shared_ptr<TAVAlert> alert;
    if (state == "alert") {
        alert = TAVAlert::alertWithTitle("Empty Current Pattern",
                                         "This operation will clear notes and automation data in all 16 parts of "
                                         "current pattern, but leave their sound parameters intact. Proceed?",
                                         {"Yes", "Cancel"}, none);
    } else if (state == "alert4") {
        alert = TAVAlert::alertWithTitle("Quantize Part", "Select quantize note method:",
                                         {"Quantize note Start", "Quantize note Length", "Quantize Start & Length",
                                          "Cancel"},
                                         none);
    } else if (state == "textalert") {
        alert = TAVAlert::inputTextTitle("Rename Pattern", "", "Warehouse Groove", "OK", "Cancel", none);
    } else if (state == "picker") {
        makePickerFolder();
        PanelDocumentPicker::Options options;
        options.multiple = true;
        options.extensions = {"wav", "aif", "aiff", "flac"};
        options.startFolder = folder_;
        picker_ = std::make_shared<PanelDocumentPicker>(options, sg::Size{kWidth, kHeight}, nullptr, nullptr);
        layer_->addChild(picker_);
        // Two taps with multiple selection on, so the picture has more than one entry tapped. This
        // branch returns early because no alert is presented.
        picker_->tapEntry("Kick 808.wav");
        picker_->tapEntry("Hat Open.flac");
        return true;
    } else {
        return false;
    }
    if (!alert) return false;
    // Keeps the alert alive after this call; the destructor releases it.
    alert_ = alert;
    presenter_->present(alert->alert());
    return true;
}

const sg::Image& DialogFixture::render() {
    renderer_->render();
    return renderer_->image();
}

}  // namespace tonvaro
