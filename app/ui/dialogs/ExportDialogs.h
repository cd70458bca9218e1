#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/export/AudioExport.h"
#include "app/ui/dialogs/ExportDelivery.h"

namespace tonvaro {

class AlertPresenter;
class AppEngine;
class DialogLayer;
class ExportJob;

// The app's export dialogs: each command asks for a name, renders on a
// thread of its own behind the progress overlay (whose Cancel stops it; the
// engine then plays live again), and ends in the dialog of its outcome,
// which hands the file to the user. Main thread only; update() runs each
// frame.
class ExportDialogs {
public:
    // What the rest of the app does for the dialogs; each may be left empty.
    struct Hooks {
        // The audio output's buffer size in frames (128 when not given).
        std::function<uint32_t()> blockFrames;
        // The rating prompt's counters: a significant event, and the ask.
        std::function<void(double weight)> significantEvent;
        std::function<void()> rate;
        // A part's sample was replaced ("Load into Part"): the panel follows.
        std::function<void(int part)> sampleLoaded;
    };

    ExportDialogs(AppEngine& engine, AlertPresenter& alerts, DialogLayer& layer, Hooks hooks = {});
    ~ExportDialogs();

    // The settings page's export commands. The song commands do nothing for
    // a song without positions.
    void renderPatternAudio();
    void renderChainAudio();
    void renderSongAudio();
    void renderPatternStems();
    void renderChainStems();
    void renderSongStems();
    void exportLiveSet();
    // A pattern, bank or song archive written for sharing (none when writing
    // it failed): the picker for where its copy goes.
    void shareArchive(const std::optional<std::filesystem::path>& archive);

    // The running export: its overlay follows it, and its end shows its dialog.
    void update();
    bool isExporting() const { return job_ != nullptr; }
    ExportJob* job() const { return job_.get(); }

private:
    enum class Kind { Audio, Stems, LiveSet };

    void askForName(std::string title, std::string message, std::string defaultText, std::string buttonOK,
                    std::function<void(const std::string& name)> start);
    void startAudio(int32_t cycles, const std::string& typed);
    void startStems(int32_t cycles, const std::string& typed);
    void start(Kind kind, std::function<ExportResult(ExportControl&)> work);
    struct UnfinishedTexts {
        const char* cancelledTitle;
        const char* cancelledMessage;
        const char* failedTitle;
        const char* failedMessage;
    };
    bool reportUnfinished(const ExportResult& result, const UnfinishedTexts& texts);
    void audioExportDone(ExportResult result);
    void offerAudioActions(std::shared_ptr<ExportedFile> exported, bool chain);
    void loadIntoPart(const std::shared_ptr<ExportedFile>& exported, int part);
    void stemsDone(ExportResult result);
    void liveSetDone(ExportResult result);
    void shareStems(std::shared_ptr<ExportedFile> exported, bool liveSet);
    uint32_t blockFrames() const;
    void significantEvent(double weight) const;
    void rate() const;

    AppEngine& engine_;
    AlertPresenter& alerts_;
    DialogLayer& layer_;
    ExportDelivery delivery_;
    Hooks hooks_;
    std::unique_ptr<ExportJob> job_;
    Kind kind_ = Kind::Audio;
};

}  // namespace tonvaro
