#include "app/ui/dialogs/SampleImportDialogs.h"

#include "app/engine/AppEngine.h"
#include "app/export/DocumentSamples.h"
#include "app/ui/dialogs/DialogLayer.h"
#include "app/ui/dialogs/ExportDelivery.h"
#include "app/ui/dialogs/ShowAlert.h"
#include "panel/ItemLists.h"

namespace tonvaro {

SampleImportDialogs::SampleImportDialogs(AppEngine& engine, AlertPresenter& alerts, DialogLayer& layer, Hooks hooks)
    : engine_(engine), alerts_(alerts), layer_(layer), hooks_(std::move(hooks)) {}

void SampleImportDialogs::message(const std::string& text) const {
    if (hooks_.showMessage) hooks_.showMessage(text);
}

void SampleImportDialogs::showDocumentPicker(int tag) {
    if (tag < kOpenSampleTag || tag > kImportWavetableTag || layer_.picker()) return;
    if (hooks_.releaseTouches) hooks_.releaseTouches();
    if (hooks_.significantEvent) hooks_.significantEvent(7);
    PanelDocumentPicker::Options options;
    options.kind = tag == kImportFolderTag ? PanelDocumentPicker::Kind::Folder : PanelDocumentPicker::Kind::Files;
    options.multiple = tag == kImportSamplesTag || tag == kImportWavetableTag;
    options.extensions = tag == kImportWavetableTag ? std::vector<std::string>{"wav"}
                                                    : std::vector<std::string>{"wav", "aif", "aiff", "flac"};
    options.startFolder = ExportDelivery::pickerStartFolder();
    if (layer_.presentPicker(
            std::move(options), [this](std::vector<std::filesystem::path> picked) { documentFileProcess(picked); },
            [this] { operation_ = 0; }))
        operation_ = tag;
}

void SampleImportDialogs::documentFileProcess(const std::vector<std::filesystem::path>& picked) {
    const int operation = operation_;
    operation_ = 0;
    if (picked.empty()) return;
    const auto reload = [this] {
        if (hooks_.reloadSampleList) hooks_.reloadSampleList();
    };
    switch (operation) {
        case kOpenSampleTag: {
            const int part = engine_.curPart;
            const bool loaded = engine_.importSample(part, picked.front().string(), std::nullopt);
            if (hooks_.selectPart) hooks_.selectPart(part);
            message(loaded ? "Sample loaded" : "Sample load error");
            break;
        }
        case kImportSamplesTag: {
            const int count = documentsamples::importSamples(picked);
            reload();
            message(count > 0 ? "Sample(s) imported" : "0 samples imported");
            break;
        }
        case kImportFolderTag:
            documentsamples::importFolder(picked.front());
            reload();
            message("Folder imported");
            break;
        case kImportWavetableTag: {
            const int count = documentsamples::importWavetables(picked);
            reload();
            if (count > 0) return message(std::to_string(count) + " wavetable(s) imported");
            message("0 files imported");
            showAlert(alerts_, "Wrong WT format!",
                      "File you attempting to import is not a valid Serum format wavetable.", {"OK"});
            break;
        }
        default:
            break;
    }
}

void SampleImportDialogs::sampleFileMenu(std::function<void()> deleteEntry, std::function<void()> copyToPlugins) {
    showAlert(alerts_, "File menu", "", {"Delete", "Copy to Audio Units", "Cancel"},
              [deleteEntry = std::move(deleteEntry), copyToPlugins = std::move(copyToPlugins)](int button) {
                  if (button == 0 && deleteEntry) deleteEntry();
                  if (button == 1 && copyToPlugins) copyToPlugins();
              });
}

}  // namespace tonvaro
