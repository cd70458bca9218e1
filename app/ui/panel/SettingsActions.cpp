#include "app/ui/panel/SettingsActions.h"

#include <optional>

#include "app/engine/AppEngine.h"
#include "app/ui/panel/AlertPresenter.h"
#include "app/ui/settings/SettingsActionCodes.h"
#include "engine/store/SongList.h"
#include "panel/FileNames.h"
#include "panel/ScreenText.h"
#include "platform/files/UserDefaults.h"

namespace tonvaro {
namespace {

constexpr const char* kBankFileName = "bankFileName";
constexpr int kOk = 1;

using Services = SettingsActionServices;

// Runs `then` with the typed text when the user confirms a text alert.
void askForName(const Services& s, std::string title, std::string message, std::string proposed, std::string ok,
                std::string cancel, std::function<void(const std::string&)> then) {
    s.alerts->inputText(std::move(title), std::move(message), std::move(proposed), std::move(ok), std::move(cancel),
                        [then = std::move(then)](int button, std::optional<std::string> text) {
                            if (button == kOk && text) then(*text);
                        });
}

std::string songName(const AppEngine& engine) {
    const auto song = Songs().song(engine.currentSong);
    const plist::Value* name = song ? plist::Value(*song).find("NAME") : nullptr;
    return name && name->string() ? *name->string() : std::string();
}

std::string bankNameProposal() {
    const plist::Value* stored = files::UserDefaults::standard().value(kBankFileName);
    return stored && stored->string() ? *stored->string() : std::string("myPatterns");
}

void shareBank(const Services& s) {
    askForName(s, "Share patterns bank",
               "This operation will export all 256 user patterns (incl. samples used) to one vq48 bank file. Enter "
               "filename:",
               validateFilename(bankNameProposal()), "OK", "Cancel", [s](const std::string& text) {
                   const std::string name = validateFilename(text);
                   const auto path = s.engine->exportBank(name);
                   if (path) {
                       files::UserDefaults::standard().set(kBankFileName, plist::Value(name));
                       files::UserDefaults::standard().synchronize();
                   }
                   if (s.archiveWritten) s.archiveWritten(path);
               });
}

void sharePattern(const Services& s) {
    askForName(s, "Share current pattern",
               "This operation will export current pattern (incl. samples used) as vq48 file. Enter filename:",
               validateFilename(s.engine->patternName), "OK", "Cancel", [s](const std::string& text) {
                   const auto path = s.engine->exportPattern(validateFilename(text));
                   if (s.archiveWritten) s.archiveWritten(path);
               });
}

void shareSong(const Services& s) {
    askForName(s, "Share Song",
               "This will export current song with its patterns and samples to single file. Enter filename:",
               validateFilename(songName(*s.engine)), "OK", "Cancel", [s](const std::string& text) {
                   const auto path = s.engine->exportSong(validateFilename(text), s.engine->currentSong);
                   if (s.archiveWritten) s.archiveWritten(path);
               });
}

void midiLearn(const Services& s) {
    s.alerts->alert("Midi Learn",
                    "Hint: You can also start Midi Learn by tapping very quickly any knob 3 times. Now:\n"
                    "1) Tap any knob or button, it starts blinking\n"
                    "2) Move your midi controller\n"
                    "3) Tap WRITE button to confirm and save changes.",
                    {"OK"}, [s](int, std::optional<std::string>) {
                        if (s.hidePage) s.hidePage();
                        if (s.armMidiLearn) s.armMidiLearn();
                    });
}

void resetMidiLearn(const Services& s) {
    s.alerts->alert("Reset Midi Learn map?", "Do you want to reset midi controlers to default mapping?",
                    {"Reset", "Cancel"}, [s](int button, std::optional<std::string>) {
                        if (button != 0) return;
                        files::UserDefaults& defaults = files::UserDefaults::standard();
                        defaults.remove("MidiMapping");
                        defaults.remove("MidiMappingTypes");
                        defaults.synchronize();
                        s.engine->initMidiMapping();
                    });
}

}  // namespace

void runSettingsAction(int32_t code, const SettingsActionServices& s) {
    if (s.engine == nullptr || s.alerts == nullptr) return;
    switch (code) {
        case kBluetoothMidiDevices:
            // Bluetooth MIDI devices are paired by the system; once paired they
            // are ordinary MIDI ports.
            s.alerts->alert("Bluetooth Midi Devices",
                            "Pair Bluetooth MIDI devices in the system's Bluetooth settings; they then appear in the "
                            "Midi In and Midi Out lists.",
                            {"OK"});
            break;
        case kLinkItem:
            if (s.showLinkSettings) s.showLinkSettings();
            break;
        case kVersionInfo:
            s.alerts->alert(screenText("Version %s", s.version.c_str()),
                            "Tonvaro: drum machine, synthesizer and sampler with a 16-part step sequencer.", {"OK"});
            break;
        case kMidiLearn: midiLearn(s); break;
        case kResetMidiLearn: resetMidiLearn(s); break;
        case kExportAllPatternsAndSongs: shareBank(s); break;
        case kSharePattern: sharePattern(s); break;
        case kShareSong: shareSong(s); break;
        case kRenderPatternAudio:
        case kRenderChainAudio:
        case kRenderPatternStems:
        case kRenderChainStems:
        case kLiveSetExport:
        case kRenderSongAudio:
        case kRenderSongStems:
            if (s.exportCommand) s.exportCommand(code);
            break;
        default: break;
    }
}

}  // namespace tonvaro
