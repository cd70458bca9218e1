#include "panel/PatternCommands.h"

#include "engine/core/PlayMode.h"
#include "engine/core/QBDSP.h"
#include "engine/store/PatternCodes.h"
#include "engine/store/PatternFiles.h"
#include "engine/store/SongList.h"
#include "engine/store/TAVPresetManager.h"
#include "engine/store/UndoMan.h"

namespace tonvaro {

namespace {

constexpr int32_t kScratchSlot = -1;

}  // namespace

std::vector<std::string> patternMenuTitles(bool addToSong) {
    std::vector<std::string> titles{"Rename Pattern", "Init Pattern", "Save to New", "Revert to saved"};
    if (addToSong) titles.emplace_back("Add to Song");
    titles.emplace_back("Cancel");
    return titles;
}

PatternMenuChoice patternMenuChoice(int button, bool addToSong) {
    const int count = int(patternMenuTitles(addToSong).size());
    if (button < 0 || button >= count - 1) return PatternMenuChoice::Cancel;
    if (!addToSong && button >= int(PatternMenuChoice::AddToSong)) return PatternMenuChoice::Cancel;
    return PatternMenuChoice(button);
}

int32_t saveToNewStart(int32_t current) {
    return patterncodes::isUserSlot(current) ? (current + 1) % patterncodes::kUserPatterns : 0;
}

WriteResult writeUserPattern(QBDSP& e) {
    if (e.undoMan && e.undoMan->isFresh() && e.patternName == "Init") return WriteResult::Untouched;
    if (!e.saveCurrentPattern()) return WriteResult::Failed;
    if (e.undoMan) e.undoMan->clear();
    return WriteResult::Saved;
}

std::string saveToNewSlot(QBDSP& e, int32_t start, const std::string& savedMessage) {
    const int32_t slot = QBPatterns ? QBPatterns->getEmptyUserPreset(start) : -1;
    if (slot < 0) return "No free user patterns!";
    if (!e.savePattern(slot)) return "Pattern not saved!";
    if (e.undoMan) e.undoMan->clear();
    e.patternNumber = slot;
    e.goToPattern = slot;
    e.patternChanged = e.patternChanged + 1;
    return savedMessage;
}

std::string initCurrentPattern(QBDSP& e) {
    const auto initial = PatternFiles::initialPattern();
    if (!initial || !QBPatterns) return "Pattern Init failed!";
    if (e.playMode & kPlaying) e.stopPlay();
    if (e.undoMan) {
        e.undoMan->separate();
        e.undoMan->addUndoForEntirePattern();
    }
    QBPatterns->importPreset(kScratchSlot, *initial);
    e.loadDuduvaPattern(kScratchSlot);
    e.safeSwitchPattern();
    return "Pattern Init OK";
}

void initUserPattern(QBDSP& e, int32_t slot) {
    e.initPattern(slot);
    if (slot != e.patternNumber) return;
    if (e.undoMan) e.undoMan->clear();
    e.loadDuduvaPattern(slot);
    e.safeSwitchPattern();
}

void revertToSaved(QBDSP& e) {
    const int32_t code = e.patternNumber;
    e.loadDuduvaPattern(code);
    e.patternNumber = -1;
    e.goToPattern = code;  // the render thread switches the stored version in
    if (e.undoMan) e.undoMan->clear();
}

bool saveCurrentSong(QBDSP& e) {
    const int song = e.currentSong;
    const auto stored = Songs().song(song);
    if (!stored) return false;
    const auto file = stored->find("FILE");
    if (file == stored->end() || !file->second.string()) return false;
    Songs().removeSongValue(song, "CHG");
    e.saveSong(*file->second.string());
    if (e.undoMan) e.undoMan->clear();
    return true;
}

bool pasteIntoCurrentSong(QBDSP& e, const plist::Dictionary& entry, bool insert) {
    const int song = e.currentSong;
    const int position = e.currentSongPattern;
    auto stored = Songs().song(song);
    if (!stored) return false;
    const auto list = stored->find("LIST");
    if (list == stored->end() || !list->second.array()) return false;
    plist::Array entries = *list->second.array();
    if (position < 0 || position >= int(entries.size())) return false;
    if (e.undoMan) {
        e.undoMan->separate();
        e.undoMan->addUndoForCurrentSong();
    }
    if (insert)
        entries.insert(entries.begin() + position, entry);
    else
        entries[size_t(position)] = entry;
    (*stored)["LIST"] = entries;
    (*stored)["CHG"] = true;
    Songs().replaceSong(song, *stored);
    e.patternNumber = -1;
    e.loadDuduvaPattern(patterncodes::songPositionCode(song, position));
    e.safeSwitchPattern();
    return true;
}

}  // namespace tonvaro
