/*
 * Takes an export from the name prompt through the render to the handing over of its file. A
 * render method asks for a name, start() makes the job and shows the overlay, and update(), called
 * each frame, follows the job, takes its result and passes it on by kind_. The finished file then
 * travels through the alerts and pickers in a shared ExportedFile, whose last holder takes the
 * work folder with it. shareArchive() goes round all this and delivers a file that is already
 * made.
 */
#include "app/ui/dialogs/ExportDialogs.h"

#include <cstdio>

#include "app/engine/AppEngine.h"
#include "app/export/ChainLength.h"
#include "app/export/LiveSetExport.h"
#include "app/export/StemsExport.h"
#include "app/ui/dialogs/DialogLayer.h"
#include "app/ui/dialogs/ExportJob.h"
#include "app/ui/dialogs/ExportProgressOverlay.h"
#include "app/ui/dialogs/ShowAlert.h"
#include "engine/store/SongList.h"
#include "panel/FileNames.h"

namespace tonvaro {

namespace {

std::string cyclesMessage(const char* format, int32_t cycles) {
    char text[160];
    std::snprintf(text, sizeof text, format, int(cycles));
    return text;
}

// The current song's name, or none for a song without positions.
std::optional<std::string> songToRender(const AppEngine& engine) {
    const int song = engine.currentSong;
    if (Songs().positionCount(song).value_or(0) == 0) return std::nullopt;
    const std::optional<plist::Dictionary> entry = Songs().song(song);
    // `name` means something only when there is an entry, so the test below looks at `entry`
    // first. A name that is missing or not text gives an empty string and the song can still be
    // rendered; only a song without positions gives nullopt.
    const auto name = entry ? entry->find("NAME") : plist::Dictionary::const_iterator{};
    if (!entry || name == entry->end() || !name->second.string()) return std::string();
    return *name->second.string();
}

// The WAV renders take the typed name cleaned again, with the extension; a
// name with nothing left would make a hidden or nameless file.
std::string wavFileName(const std::string& typed) {
    const std::string name = validateFilename(typed);
    return (name.empty() ? std::string("Render") : name) + ".wav";
}

// Moves the work folder out of the result into an object that the alert and picker handlers can
// share. The result's other fields stay usable, which audioExportDone relies on for `chain`.
std::shared_ptr<ExportedFile> exportedFile(ExportResult& result) {
    return std::make_shared<ExportedFile>(ExportedFile{result.file, std::move(result.staging)});
}

}  // namespace

ExportDialogs::ExportDialogs(AppEngine& engine, AlertPresenter& alerts, DialogLayer& layer, Hooks hooks)
    : engine_(engine), alerts_(alerts), layer_(layer), delivery_(alerts, layer), hooks_(std::move(hooks)) {}

// The work holds `this` and uses engine_, and the overlay's handler points at the job. So the job
// ends first, and the overlay goes next with that handler.
ExportDialogs::~ExportDialogs() {
    job_.reset();  // cancels and waits before the layer goes
    layer_.hideOverlay();
}

uint32_t ExportDialogs::blockFrames() const { return hooks_.blockFrames ? hooks_.blockFrames() : 128; }

void ExportDialogs::significantEvent(double weight) const {
    if (hooks_.significantEvent) hooks_.significantEvent(weight);
}

void ExportDialogs::rate() const {
    if (hooks_.rate) hooks_.rate();
}

void ExportDialogs::askForName(std::string title, std::string message, std::string defaultText, std::string buttonOK,
                               std::function<void(const std::string&)> start) {
    askText(alerts_, std::move(title), std::move(message), std::move(defaultText), std::move(buttonOK), "Cancel",
            [this, start = std::move(start)](const std::string& typed) {
                // Tested when the name comes in and not when it is asked for: another export may
                // have started while the prompt was open, and a new start would replace its job.
                if (!isExporting()) start(typed);
            });
}

void ExportDialogs::renderPatternAudio() {
    askForName("Render Pattern", "This will render one loop of current pattern to a stereo wave file. Enter filename:",
               validateFilename(engine_.patternName), "OK", [this](const std::string& typed) { startAudio(1, typed); });
}

void ExportDialogs::renderChainAudio() {
    // Counted once before the prompt and held by the handler, so the render gets the number of
    // cycles the message named even if the pattern changes meanwhile.
    const int32_t cycles = chainLengthFromCurrentPattern(engine_);
    askForName(
        "Render Pattern Chain",
        cyclesMessage("Number of pattern cycles to be rendered: %d. To proceed, enter output file name:", cycles),
        validateFilename(engine_.patternName), "OK",
        [this, cycles](const std::string& typed) { startAudio(cycles, typed); });
}

void ExportDialogs::renderSongAudio() {
    const std::optional<std::string> song = songToRender(engine_);
    if (!song) return;
    askForName("Render Song Audio", "Enter output file name:", validateFilename(*song), "Proceed",
               [this](const std::string& typed) { startAudio(1, typed); });
}

// The stems renders and the live set take the typed text as it is; the
// export cleans it for the archive's name.
void ExportDialogs::renderPatternStems() {
    askForName("Render Pattern Stems", "Enter stems archive name:", validateFilename(engine_.patternName + " - Stems"),
               "OK", [this](const std::string& typed) { startStems(1, typed); });
}

void ExportDialogs::renderChainStems() {
    const int32_t cycles = chainLengthFromCurrentPattern(engine_);
    askForName(
        "Render Chain Stems",
        cyclesMessage("Number of pattern cycles to be rendered: %d. To proceed, enter output archive name:", cycles),
        validateFilename(engine_.patternName + " - Stems"), "OK",
        [this, cycles](const std::string& typed) { startStems(cycles, typed); });
}

void ExportDialogs::renderSongStems() {
    const std::optional<std::string> song = songToRender(engine_);
    if (!song) return;
    askForName("Render Song Stems", "Enter output archive name:", validateFilename(*song + " - Stems"), "Proceed",
               [this](const std::string& typed) { startStems(1, typed); });
}

void ExportDialogs::exportLiveSet() {
    askForName("Ableton Live Set Export", "Enter project name:", engine_.patternName, "Export",
               [this](const std::string& typed) {
                   // Read before the job is made, so the work holds a plain number and does not
                   // call the hook itself. startAudio and startStems do the same through their
                   // settings.
                   const uint32_t frames = blockFrames();
                   start(Kind::LiveSet, [this, frames, typed](ExportControl& c) {
                       // The qualifier is needed: inside the class the plain name finds the member
                       // function, which takes no arguments.
                       return tonvaro::exportLiveSet(engine_, c, frames, typed);
                   });
               });
}

void ExportDialogs::startAudio(int32_t cycles, const std::string& typed) {
    const AudioExportSettings settings{blockFrames(), cycles, wavFileName(typed)};
    start(Kind::Audio, [this, settings](ExportControl& c) { return exportAudioToFile(engine_, c, settings); });
}

void ExportDialogs::startStems(int32_t cycles, const std::string& typed) {
    const StemsSettings settings{blockFrames(), cycles};
    start(Kind::Stems, [this, settings, typed](ExportControl& c) { return exportStems(engine_, c, settings, typed); });
}

void ExportDialogs::start(Kind kind, std::function<ExportResult(ExportControl&)> work) {
    // No job may be running here, which askForName has tested. kind_ tells update() which handler
    // gets the result.
    kind_ = kind;
    job_ = std::make_unique<ExportJob>(std::move(work));
    // The overlay gets a plain pointer to the job, so whoever drops the job must also hide the
    // overlay, which clears the handler.
    ExportJob* job = job_.get();
    layer_.showOverlay([job] { job->cancel(); });
}

void ExportDialogs::update() {
    if (!job_) return;
    if (ExportProgressOverlay* overlay = layer_.overlay()) {
        overlay->setProgress(job_->progress());
        if (const char* status = job_->status()) overlay->setStatus(status);
    }
    if (!job_->finished()) return;
    // The result is taken out before the job goes. The overlay has to be gone before the handlers
    // below run: shareStems opens a picker, and the layer gives an overlay the touches ahead of a
    // picker.
    ExportResult result = job_->takeResult();
    job_.reset();
    layer_.hideOverlay();
    switch (kind_) {
        case Kind::Audio:
            audioExportDone(std::move(result));
            break;
        case Kind::Stems:
            stemsDone(std::move(result));
            break;
        case Kind::LiveSet:
            liveSetDone(std::move(result));
            break;
    }
}

// The alert of an export that was cancelled or failed; false for one done.
bool ExportDialogs::reportUnfinished(const ExportResult& result, const UnfinishedTexts& texts) {
    // True tells the caller to stop; its result then goes out of scope with any work folder it
    // still holds.
    if (result.done()) return false;
    const bool cancelled = result.outcome == ExportResult::Outcome::Cancelled;
    showAlert(alerts_, cancelled ? texts.cancelledTitle : texts.failedTitle,
              cancelled ? texts.cancelledMessage : texts.failedMessage, {"OK"});
    return true;
}

void ExportDialogs::audioExportDone(ExportResult result) {
    if (reportUnfinished(result, {"Render cancelled", "Render process has been cancelled by user.", "Render failed!",
                                  "Unknown error occured during audio render process."}))
        return;
    significantEvent(5);
    offerAudioActions(exportedFile(result), result.chain);
}

// The rendered file goes once the chosen action is done with it, with the
// last of these handlers.
void ExportDialogs::offerAudioActions(std::shared_ptr<ExportedFile> exported, bool chain) {
    // The part is fixed when the alert is made, so the sample goes where the button says even if
    // curPart changes. A curPart of 2 reads "Part 3" and is passed on as 2 again.
    const int part = engine_.curPart + 1;
    std::vector<std::string> buttons{"Share..."};
    // A chain gets no load button, which moves the save button from index 2 to 1, so the handler
    // has to test `chain` along with the index.
    if (!chain) buttons.push_back("Load into Part " + std::to_string(part));
    buttons.push_back("Save in Export folder");
    showAlert(alerts_, "Done!", "Audio file successfully created. Select an action for this file:", buttons,
              [this, exported, chain, part](int button) {
                  if (button == 0) {
                      delivery_.share(exported, [this, exported, chain](share::Outcome outcome) {
                          // The copy was refused or failed. The handler still holds the file, so
                          // the same actions are offered again.
                          if (outcome == share::Outcome::NotCompleted) return offerAudioActions(exported, chain);
                          share::finish(exported->staging, outcome);
                          if (outcome == share::Outcome::Completed) rate();
                      });
                  } else if (!chain && button == 1) {
                      loadIntoPart(exported, part - 1);
                  } else {
                      delivery_.saveInExportFolder(exported);
                  }
              });
}

void ExportDialogs::loadIntoPart(const std::shared_ptr<ExportedFile>& exported, int part) {
    // The sample lies in the work folder, so the engine has to import it before the staging is
    // reset. `part` counts from 0 here.
    engine_.importSample(part, exported->file.string(), std::nullopt);
    exported->staging.reset();
    if (hooks_.sampleLoaded) hooks_.sampleLoaded(part);
}

void ExportDialogs::stemsDone(ExportResult result) {
    if (reportUnfinished(result, {"Stems render cancelled", "Render process has been cancelled by user.",
                                  "Stems render failed!", "Unknown error occured during stems render process."}))
        return;
    // Counted here at the render; shareStems counts only a live set, once its copy is made.
    significantEvent(10);
    shareStems(exportedFile(result), false);
}

void ExportDialogs::liveSetDone(ExportResult result) {
    if (reportUnfinished(result, {"Export cancelled", "Export process has been cancelled by user.", "Export failed!",
                                  "Unknown error occured during export process."}))
        return;
    shareStems(exportedFile(result), true);
}

// A copy that could not be made leaves the archive for another try.
void ExportDialogs::shareStems(std::shared_ptr<ExportedFile> exported, bool liveSet) {
    delivery_.share(exported, [this, exported, liveSet](share::Outcome outcome) {
        // Opens the picker again, until a copy is made or the picker is closed.
        if (outcome == share::Outcome::NotCompleted) return shareStems(exported, liveSet);
        // Past this test only completed stems are left. Their work folder is kept until the alert
        // below is closed.
        if (outcome == share::Outcome::Dismissed || liveSet) {
            share::finish(exported->staging, outcome);
            if (outcome == share::Outcome::Completed) {
                significantEvent(10);
                rate();
            }
            return;
        }
        showAlert(alerts_, "Done!", "Stems exported successfully.", {"OK"}, [this, exported](int) {
            share::finish(exported->staging, share::Outcome::Completed);
            rate();
        });
    });
}

void ExportDialogs::shareArchive(const std::optional<std::filesystem::path>& archive) {
    if (!archive)
        return showAlert(alerts_, "Export Error!", "Unknown error occured while exporting file...", {"Close"});
    significantEvent(8);
    // No staging comes with this file, so no work folder takes it away. The handler removes it by
    // hand once the share is Completed or Dismissed.
    auto exported = std::make_shared<ExportedFile>(ExportedFile{*archive, std::nullopt});
    delivery_.share(exported, [this, exported](share::Outcome outcome) {
        if (outcome == share::Outcome::NotCompleted) return;
        std::error_code ignored;
        std::filesystem::remove(exported->file, ignored);
        if (outcome == share::Outcome::Completed) rate();
    });
}

}  // namespace tonvaro
