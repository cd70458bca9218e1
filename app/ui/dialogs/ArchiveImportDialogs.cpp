/*
 * Asks before a received pattern, bank or song is imported, runs the import through the engine and
 * reports how it went. The public import methods check whether the import may go ahead, then leave
 * the work to an alert's button handler. Pattern and song imports end in patternImportDone, which
 * reopens the result; a bank import does this itself. The handlers hold the path by value because
 * they may run after the method has returned.
 */
#include "app/ui/dialogs/ArchiveImportDialogs.h"

#include <cstdio>
#include <filesystem>

#include "app/engine/AppEngine.h"
#include "app/export/PatternImport.h"
#include "app/ui/dialogs/ShowAlert.h"
#include "engine/store/PatternCodes.h"
#include "engine/store/SongList.h"
#include "engine/store/TAVFile.h"
#include "engine/store/TAVPresetManager.h"
#include "engine/store/UndoMan.h"

namespace tonvaro {

namespace {

void deleteInbox() { TAVFile::deleteDocumentSubfolder("Inbox"); }

// The texts use %.2d, which pads to two digits: slot 7 reads U07, slot 123 reads U123. A text
// longer than 199 characters would be cut.
std::string slotText(const char* format, int32_t slot) {
    char text[200];
    std::snprintf(text, sizeof text, format, int(slot));
    return text;
}

// Beats.bank.vq48 gives Beats.
std::string bankBaseName(const std::string& path) { return std::filesystem::path(path).stem().stem().string(); }

// The failure's own text, with the reason the import gave beneath it.
std::string failureText(const AppEngine& engine) {
    const std::string text = "Unknown error occured during import.";
    return engine.importRefusal().empty() ? text : text + "\n(" + engine.importRefusal() + ")";
}

void clearUndo(AppEngine& engine) {
    if (engine.undoMan) engine.undoMan->clear();
}

}  // namespace

ArchiveImportDialogs::ArchiveImportDialogs(AppEngine& engine, AlertPresenter& alerts, Hooks hooks)
    : engine_(engine), alerts_(alerts), hooks_(std::move(hooks)) {}

bool ArchiveImportDialogs::songMode() const { return engine_.globals.SSongMode != 0; }

void ArchiveImportDialogs::openPattern(int32_t code) {
    if (hooks_.openPattern) return hooks_.openPattern(code);
    engine_.loadDuduvaPattern(code);
    engine_.safeSwitchPattern();
}

void ArchiveImportDialogs::stopTransportIfPlaying() {
    if (engine_.playMode != 0 && hooks_.stopTransport) hooks_.stopTransport();
}

void ArchiveImportDialogs::leaveMenus() {
    if (hooks_.leaveMenus) hooks_.leaveMenus();
}

void ArchiveImportDialogs::cannotImportInSongMode(bool removeInbox) {
    showAlert(alerts_, "Cannot import", "Please switch off the Song Mode, and then try again.", {"OK"});
    if (removeInbox) deleteInbox();
}

void ArchiveImportDialogs::importBankFile(const std::string& path) {
    if (songMode()) return cannotImportInSongMode(true);
    showAlert(alerts_, "Erase All & Import Bank?",
              "Attention: This operation will ERASE all current 256 user patterns and all songs, and then import new "
              "bank. It cannot be undone! Are you sure?",
              {"Erase & Import", "Cancel"}, [this, path](int button) {
                  if (button == 0) {
                      // A result above 0 is a success. Only then are the open pattern, song and
                      // song position reset, as they belong to the erased bank, and pattern 0 is
                      // opened.
                      if (engine_.importBank(path) > 0) {
                          engine_.patternNumber = -1;
                          engine_.currentSong = 0;
                          engine_.currentSongPattern = 0;
                          openPattern(0);
                          showAlert(alerts_, "Import Successful!", "User patterns were successfully imported.", {"OK"});
                          TAVFile::globalOptions()[kBankFileNameKey] = bankBaseName(path);
                          TAVFile::synchronizeOptions();
                          leaveMenus();
                      } else {
                          showAlert(alerts_, "Import Failed", failureText(engine_), {"Close"});
                      }
                  }
                  // Comes last for either button, since the import above still needs the file.
                  deleteInbox();
              });
}

void ArchiveImportDialogs::importPatternFile(const std::string& path) {
    if (songMode()) return cannotImportInSongMode(false);
    const int32_t current = engine_.patternNumber;
    // Patterns 0 to 4095 can be chosen as the target: 4095 >> 8 is 15 and passes, 4096 >> 8 is 16
    // and does not. With a negative number or a higher code only an empty slot is offered.
    if (current < 0 || (current >> 8) >= 16) return askToImportPatternIntoEmptySlot(path);
    showAlert(alerts_, "Import Pattern", "Please select destination pattern for import.",
              {"Import to New", "Import to Current", "Cancel"}, [this, path](int button) {
                  if (button == 0) importPatternToNew(path);
                  if (button == 1) importPatternToCurrent(path);
              });
}

// The import writes into the current pattern: it waits until the new slot
// has become current, so the previous pattern is never written over. A
// refused import goes back to the pattern that was open before.
void ArchiveImportDialogs::importPatternToNew(const std::string& path) {
    // Read before the import, as the callback below changes the current pattern. `opened` is a
    // local held by reference, so the callback may only run while importPatternToNewSlot does.
    const int32_t previous = engine_.patternNumber;
    bool opened = false;
    const int result = importPatternToNewSlot(engine_, path, [this, &opened](int32_t slot) {
        stopTransportIfPlaying();
        openPattern(slot);
        opened = true;
    });
    // If no slot was opened, or no pattern was open before (a negative number), there is nothing
    // to go back to.
    if (result != 1 && opened && previous >= 0) openPattern(previous);
    patternImportDone(result);
    deleteInbox();
}

void ArchiveImportDialogs::importPatternToCurrent(const std::string& path) {
    showAlert(alerts_, "Import to Current",
              slotText("Attention: This operation will overwrite one current user pattern (U%.2d) and cannot be "
                       "undone. Are you sure?",
                       engine_.patternNumber),
              {"Yes", "Cancel"}, [this, path](int button) {
                  // importPattern is given no slot, so the target is the engine's current pattern
                  // at the time the button is pressed.
                  if (button == 0) patternImportDone(engine_.importPattern(path));
                  deleteInbox();
              });
}

void ArchiveImportDialogs::askToImportPatternIntoEmptySlot(const std::string& path) {
    // This slot serves only the check and the alert's title; importPatternToNew gets its slot from
    // the import itself once Yes is pressed.
    const int32_t slot = QBPatterns ? QBPatterns->getEmptyUserPreset(0) : -1;
    if (slot < 0) {
        patternImportDone(-1);
        return deleteInbox();
    }
    showAlert(alerts_, slotText("Import to slot U%.2d ?", slot),
              "Do you want to import this pattern file into empty user pattern slot?", {"Yes", "Cancel"},
              [this, path](int button) {
                  if (button == 0) return importPatternToNew(path);
                  deleteInbox();
              });
}

void ArchiveImportDialogs::importSongFile(const std::string& path) {
    if (songMode()) {
        const std::optional<plist::Dictionary> song = Songs().song(engine_.currentSong);
        // A CHG entry marks a modified song. The question comes first, and its answer calls this
        // method again.
        if (song && song->count("CHG")) return askToSaveModifiedSong(path);
    }
    clearUndo(engine_);
    int32_t start = engine_.patternNumber;
    // In song mode the number is converted to a real pattern number first. (start >> 12) != 0
    // holds from 4096 on, so 4095 stays the start of the search, while 4096 or a negative number
    // starts it at 0.
    if (songMode()) start = QBDSP::realPatternNumber(start);
    if (start < 0 || (start >> 12) != 0) start = 0;
    const int32_t slot = QBPatterns ? QBPatterns->getEmptyUserPreset(start) : -1;
    if (slot < 0) {
        patternImportDone(-1);
        return deleteInbox();
    }
    showAlert(alerts_, "Import Song",
              slotText("Note: all patterns of the song will be imported into the empty slots, starting from slot "
                       "U%.2d. Proceed?",
                       slot),
              {"Yes", "Cancel"}, [this, path, slot](int button) {
                  if (button == 0) {
                      stopTransportIfPlaying();
                      patternImportDone(engine_.importSong(path, slot));
                  }
                  deleteInbox();
              });
}

void ArchiveImportDialogs::askToSaveModifiedSong(const std::string& path) {
    const std::optional<plist::Dictionary> song = Songs().song(engine_.currentSong);
    const auto text = [&](const char* key) {
        const auto it = song->find(key);
        const std::string* value = it != song->end() ? it->second.string() : nullptr;
        return value ? *value : std::string();
    };
    // The file name is read now and copied into the handler, as `text` and `song` end with this
    // method.
    showAlert(alerts_, "Save song ''" + text("NAME") + "''?", "Your song has been modified. Save or discard changes?",
              {"Save", "Discard"}, [this, path, file = text("FILE")](int button) {
                  // Saving has to come before revertSongs, or the changes would be lost. The
                  // import then starts over and would ask again if CHG were still set.
                  if (button == 0) engine_.saveSong(file);
                  engine_.revertSongs();
                  clearUndo(engine_);
                  importSongFile(path);
              });
}

void ArchiveImportDialogs::patternImportDone(int result) {
    switch (result) {
        case 1: {
            const int32_t current = engine_.patternNumber;
            // The number is kept aside and set to -1, so that openPattern does not find the
            // imported pattern already marked as current although its content has changed.
            engine_.patternNumber = -1;
            openPattern(current);
            leaveMenus();
            showAlert(alerts_, "Import Successful!", "Pattern successfully imported.", {"OK"});
            break;
        }
        case 2:
            // The song button is pressed only while song mode is off, and before the song position
            // is opened. The imported song is taken to be the last in the list: with 5 songs the
            // code is built for song 4, position 0.
            if (!songMode() && hooks_.pressSongButton) hooks_.pressSongButton();
            engine_.patternNumber = -1;
            openPattern(patterncodes::songPositionCode(int32_t(Songs().size() - 1), 0));
            leaveMenus();
            showAlert(alerts_, "Import Successful!", "Song successfully imported.", {"OK"});
            break;
        case -1:
            showAlert(alerts_, "Cannot import",
                      "No free user pattern slots left for import. Please clear some user pattern slot(s) and try "
                      "again.",
                      {"OK"});
            break;
        case 0:
            showAlert(alerts_, "Import Failed", failureText(engine_), {"Close"});
            break;
        default:
            break;
    }
}

}  // namespace tonvaro
