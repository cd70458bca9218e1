#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tonvaro {

class AlertPresenter;
class AppEngine;
class DialogLayer;

// Bringing audio files, sample folders and wavetables in from elsewhere: the
// wave browser's import rows open the in-window picker, and what is picked
// becomes the current part's sample or is copied into the documents folder.
// Also the file menu of a sample row. Main thread only.
class SampleImportDialogs {
public:
    // What the panel and its screen do around the imports; each may be empty.
    struct Hooks {
        std::function<void()> releaseTouches;
        std::function<void(double weight)> significantEvent;
        // The current part's sample changed: the panel selects the part again.
        std::function<void(int part)> selectPart;
        // Files came into the documents folder: the browser lists them again.
        std::function<void()> reloadSampleList;
        // A short message on the screen.
        std::function<void(const std::string&)> showMessage;
    };

    SampleImportDialogs(AppEngine& engine, AlertPresenter& alerts, DialogLayer& layer, Hooks hooks = {});

    // Opens the picker for an import row's tag (load one sample into the
    // current part, import samples, a folder or wavetables). Nothing for
    // another tag or while a picker shows.
    void showDocumentPicker(int tag);
    // The import row whose picker is open, 0 when none is.
    int documentPickerOperation() const { return operation_; }
    // Carries out the open picker's operation on the picked files.
    void documentFileProcess(const std::vector<std::filesystem::path>& picked);

    // "File menu" of a sample, folder or wavetable row.
    void sampleFileMenu(std::function<void()> deleteEntry, std::function<void()> copyToPlugins);

private:
    void message(const std::string& text) const;

    AppEngine& engine_;
    AlertPresenter& alerts_;
    DialogLayer& layer_;
    Hooks hooks_;
    int operation_ = 0;
};

}  // namespace tonvaro
