// The app panel's song list editing: new, cloned and deleted songs, and
// positions added, duplicated, replaced and removed, with the song-position
// menu of song mode and the SONG button that enters and leaves it.
#include <filesystem>

#include "app/engine/AppEngine.h"
#include "app/SongFolder.h"
#include "app/ui/panel/MainLayer.h"
#include "app/ui/panel/PanelPages.h"
#include "app/ui/panel/TAVRater.h"
#include "app/ui/screen/QBScreen.h"
#include "engine/core/PartParameterNumbers.h"
#include "engine/core/PlayMode.h"
#include "engine/store/PatternCodes.h"
#include "engine/store/SongList.h"
#include "engine/store/UndoMan.h"
#include "panel/EditClipboards.h"
#include "panel/PatternCommands.h"
#include "panel/SongPositionEdits.h"

namespace tonvaro {

namespace {

using patterncodes::songPositionCode;

// Button numbers as transportButton takes them.
constexpr int kStop = 0, kRecord = 2;
constexpr int kSongList = 7;

bool songMode(const QBDSP& e) { return e.globals.SSongMode != 0; }

// The sign is tested first, because a negative index cast to size_t would turn into a huge number.
bool validSong(int song) { return song >= 0 && size_t(song) < Songs().size(); }

// Bit p set when part p is muted now.
int64_t muteMaskOfCurrentParts(const QBDSP& e) {
    // Parts are read from the highest down and the mask is shifted before each one, so part 0 ends
    // in bit 0. With parts 0 and 2 muted the last three steps give 1, 10 and 101 in binary, which
    // is 5.
    int64_t mask = 0;
    for (int part = kParts - 1; part >= 0; --part) {
        mask <<= 1;
        if (int(e.getParameter(partParamAddress(part, kPartMute))) != 0) mask |= 1;
    }
    return mask;
}

// The mere presence of the key marks a song as changed, whatever its value. To unmark a song the
// key must be erased, as cloneSong does; setting it to false would not do.
bool songChanged(int song) {
    const auto stored = Songs().song(song);
    return stored && stored->contains("CHG");
}

// Empty for a missing song, a missing entry and an entry that is not text. Callers then skip the
// saving or deleting of the file.
std::optional<std::string> songFileOf(int song) {
    const auto stored = Songs().song(song);
    if (!stored) return std::nullopt;
    const auto file = stored->find("FILE");
    if (file == stored->end() || !file->second.string()) return std::nullopt;
    return *file->second.string();
}

// Call this before the song is altered, since the undo entry is taken from the current song as it
// stands.
void recordSongForUndo(QBDSP& e) {
    if (!e.undoMan) return;
    e.undoMan->separate();
    e.undoMan->addUndoForCurrentSong();
}

// Works on a copy of the whole list and stores it back in one go. An index past the end is brought
// down to the end: in a list of 3 songs, 2 puts the song before the last one and 9 puts it last.
void appendSong(plist::Dictionary song, std::optional<size_t> at = std::nullopt) {
    plist::Array all = Songs().all();
    const size_t index = at ? std::min(*at, all.size()) : all.size();
    all.insert(all.begin() + ptrdiff_t(index), plist::Value(std::move(song)));
    Songs().assign(std::move(all));
}

}  // namespace

// Opening a song position afresh: the open counts as a change even for the
// position already sounding, and the render thread switches at once.
void PanelPages::openSongPosition(int song, int position) {
    engine_.patternNumber = -1;
    openPattern(songPositionCode(song, position));
    engine_.safeSwitchPattern();
}

// An empty name becomes "New Song". deleteSong and deleteAllUserPatterns call this right after
// emptying the list, so that a song is there again.
void PanelPages::addNewSong(const std::string& name) {
    plist::Dictionary song{{"LIST", plist::Array{}},
                           {"NAME", name.empty() ? std::string("New Song") : name},
                           {"GTMP", 0},
                           {"FILE", SongFolder::newSongFileName()}};
    // The name is copied out because the song is moved away on the next line, and saveSong still
    // needs it.
    const std::string file = *song.at("FILE").string();
    appendSong(std::move(song));
    // saveSong gets only the file name, so the song has to be in the list by now.
    engine_.saveSong(file);
    // In pattern mode the song is only added: the current song and the open pattern stay as they
    // are.
    if (!songMode(engine_)) return;
    // appendSong without an index puts the song last, so its index is the new size less one.
    engine_.currentSong = int32_t(Songs().size()) - 1;
    engine_.currentSongPattern = 0;
    openSongPosition(engine_.currentSong, 0);
    if (screen_) screen_->showSongEditor(true);
}

void PanelPages::addToSong() {
    if (songMode(engine_)) return;
    const int32_t pattern = engine_.patternNumber;
    // A song entry made here must point at a user slot; other pattern numbers are refused with a
    // message.
    if (!patterncodes::isUserSlot(pattern)) {
        showMessage("Incorrect pattern!");
        return;
    }
    // The entry keeps the pattern's number, the mutes as they are at this moment and the pattern's
    // length.
    const plist::Dictionary entry{{"#", int64_t(pattern)},
                                  {"M", muteMaskOfCurrentParts(engine_)},
                                  {"E", int64_t(engine_.patternParams.patternLength)}};
    const int song = engine_.currentSong;
    const auto stored = Songs().song(song);
    if (!stored) return;
    // A position of -1 adds the entry at the end.
    const auto changed = songWithPosition(*stored, entry, -1, false);
    if (!changed) return;
    Songs().replaceSong(song, *changed);
    showMessage("Added to song");
    // Written to the file at once. The edits made in song mode are not: they wait for the save
    // question on leaving the song.
    if (const auto file = songFileOf(song)) engine_.saveSong(*file);
}

void PanelPages::duplicatePattern() {
    if (!songMode(engine_)) return;
    const int song = engine_.currentSong, position = engine_.currentSongPattern;
    const auto stored = Songs().song(song);
    // The song and the position are read before the undo step is recorded, so a missing one leaves
    // the undo list untouched.
    auto entry = Songs().position(song, position);
    if (!stored || !entry) return;
    recordSongForUndo(engine_);
    (*entry)["M"] = muteMaskOfCurrentParts(engine_);
    // The copy takes the mutes that are set now, not those stored with the original. It goes right
    // behind it: duplicating position 2 inserts at 3 and then opens 3.
    const auto changed = songWithPosition(*stored, *entry, position + 1, true);
    if (!changed) return;
    Songs().replaceSong(song, *changed);
    openSongPosition(song, position + 1);
    showMessage("Pattern duplicated");
}

void PanelPages::addPattern(int32_t pattern, int song, int position, bool insert) {
    // The casts let one comparison refuse both song-position codes and negative numbers: -1
    // becomes 4294967295, far above the limit.
    if (uint32_t(pattern) >= uint32_t(patterncodes::kSongPositionBit) || !validSong(song)) return;
    // Undo covers the current song only, so an edit to another song is not recorded.
    if (song == engine_.currentSong) recordSongForUndo(engine_);
    const auto stored = Songs().song(song);
    if (!stored) return;
    const auto changed = songWithPosition(*stored, songPositionForPattern(pattern), position, insert);
    if (!changed) return;
    Songs().replaceSong(song, *changed);
    showPresetName();
    showMessage(position < 0 ? "Pattern added" : insert ? "Pattern inserted" : "Pattern replaced");
}

// Changes the stored list only. When the current song loses a position, currentSongPattern has to
// be put right by the caller, as deletePosition does.
void PanelPages::removePosition(int position, int song) {
    if (!validSong(song)) return;
    if (song == engine_.currentSong) recordSongForUndo(engine_);
    const auto stored = Songs().song(song);
    if (!stored) return;
    const auto changed = songWithoutPosition(*stored, position);
    if (!changed) return;
    Songs().replaceSong(song, *changed);
    showPresetName();
    showMessage("Removed");
}

// The deleted song's file goes too; its name comes from stored data, so only
// a plain name inside the songs folder is deleted.
void PanelPages::deleteSong(int song, bool withPatterns) {
    if (!songMode(engine_) || !validSong(song)) return;
    const auto deleted = Songs().song(song);
    if (!deleted) return;
    if (withPatterns) {
        const int positions = songs::positionCount(*deleted);
        for (int p = 0; p < positions; ++p) {
            // Positions that point outside the user slots are passed over, so only user patterns
            // are initialised.
            const int32_t pattern = songs::readPosition(*songs::position(*deleted, p)).pattern;
            if (patterncodes::isUserSlot(pattern)) engine_.initPattern(pattern);
        }
    }
    // The name must be read before the list changes, because afterwards this index belongs to
    // another song or to none.
    const std::optional<std::string> file = songFileOf(song);
    engine_.revertSongs();
    // The list must not stay empty, so the last song is replaced by a new empty one and its first
    // position is opened.
    if (Songs().size() == 1) {
        Songs().assign({});
        addNewSong("");
        engine_.patternNumber = -1;
        engine_.goToPattern = -1;
        openPattern(songPositionCode(0, 0));
        engine_.safeSwitchPattern();
    } else {
        plist::Array all = Songs().all();
        all.erase(all.begin() + song);
        // With song 3 current, deleting 5 leaves the index alone. Deleting 3 opens the song that
        // moves up to 3, or song 2 when 3 was the last. Deleting 1 makes the same song number 2,
        // and it plays on.
        const int current = engine_.currentSong;
        if (song > current) {
            Songs().assign(std::move(all));
        } else if (song == current) {
            Songs().assign(std::move(all));
            engine_.goToPattern = patterncodes::kStopAtEnd;
            if (size_t(current) >= Songs().size()) engine_.currentSong = current - 1;
            openSongPosition(engine_.currentSong, 0);
        } else {
            // The index is lowered before the shorter list is stored; the other way round it could
            // point past the end for a moment.
            engine_.currentSong = current - 1;
            Songs().assign(std::move(all));
            // The pattern itself has not changed, only its code. Setting both numbers to the new
            // code avoids a reopening, and songButton would read a difference between them as a
            // pending switch.
            const int32_t code = songPositionCode(engine_.currentSong, engine_.currentSongPattern);
            engine_.patternNumber = code;
            engine_.goToPattern = code;
            showPresetName();
        }
    }
    if (file)
        if (const auto path = SongFolder::songPath(*file)) {
            // A file that is already gone or can't be removed does not stop the deletion from the
            // list.
            std::error_code ignored;
            std::filesystem::remove(*path, ignored);
        }
    engine_.writeSongCatalog();
    // Earlier undo steps belong to the list as it was before the deletion, so they are dropped.
    if (engine_.undoMan) engine_.undoMan->clear();
    if (panel_) panel_->enterSelectionMode(0);
    showMessage("Song deleted");
}

void PanelPages::cloneSong() {
    if (!songMode(engine_) || !validSong(engine_.currentSong)) return;
    const auto current = Songs().song(engine_.currentSong);
    // The default iterator stands in when there is no current song. It is never compared, because
    // the next line tests current first.
    const auto name = current ? current->find("NAME") : plist::Dictionary::const_iterator{};
    const std::string defaultName = current && name != current->end() && name->second.string() ? *name->second.string() : "";
    askText("Clone Song", "Enter new song name:", defaultName, "OK",
                       [this](int button, std::optional<std::string> text) {
                           // Only the second button, number 1, goes on; another answer leaves the
                           // songs unchanged.
                           if (button != 1) return;
                           // The song is read again because the answer comes later, when the song
                           // read for the default name may be out of date.
                           auto copy = Songs().song(engine_.currentSong);
                           if (!copy) return;
                           if (engine_.undoMan) engine_.undoMan->clear();
                           // The copy is saved just below, so it must not count as changed.
                           copy->erase("CHG");
                           (*copy)["NAME"] = text.value_or("");
                           (*copy)["FILE"] = SongFolder::newSongFileName();
                           const std::string file = *copy->at("FILE").string();
                           appendSong(std::move(*copy), size_t(engine_.currentSong) + 1);
                           // Saved before the revert, so edits the copy took from the original are
                           // in its own file by the time unsaved changes are dropped.
                           engine_.saveSong(file);
                           engine_.revertSongs();
                           // The copy was inserted one place behind the original, so this step
                           // makes it current; the position within the song stays the same.
                           ++engine_.currentSong;
                           openSongPosition(engine_.currentSong, engine_.currentSongPattern);
                           showMessage("Song cloned");
                       });
}

// ----- the song-position menu -----

void PanelPages::songFuncMenu(int song, int position) {
    if (!songMode(engine_)) return;
    TAVRater::significantEvent(3);
    // Playback blocks the menu only while LoopStart is 0. With another loop start the menu opens
    // over the playing song.
    if ((engine_.playMode & kPlaying) != 0 && engine_.LoopStart == 0) {
        present("Stop playback?",
                "Playback must be stopped before entering Menu for song pattern editing. Stop song playback now?",
                {"Stop", "Cancel"}, [this, song, position](int button) {
                    if (button != 0) return;
                    transportButton(kStop);
                    // After the stop the request starts again from the top, so the playing test is
                    // made once more with the same song and position.
                    songFuncMenu(song, position);
                });
        return;
    }
    if (screen_ && screen_->selectionMode() != kSongList && panel_) panel_->enterSelectionMode(kSongList);
    if (song != engine_.currentSong && songChanged(engine_.currentSong)) {
        const auto current = Songs().song(engine_.currentSong);
        // No test for a missing song is needed, since songChanged is true only for a song that is
        // in the list.
        const auto name = current->find("NAME");
        const std::string songName = name != current->end() && name->second.string() ? *name->second.string() : "";
        present("Save song ''" + songName + "''?", "Your song has been modified. Save or discard changes?",
                {"Save", "Discard"}, [this, song, position](int button) {
                    if (button == 0)
                        if (const auto file = songFileOf(engine_.currentSong)) engine_.saveSong(*file);
                    if (engine_.undoMan) engine_.undoMan->clear();
                    engine_.revertSongs();
                    engine_.goToPattern = -1;
                    openSongPosition(song, position);
                });
    } else if (song != engine_.currentSong || position != engine_.currentSongPattern) {
        // Reached only when the place differs from the current one, so asking for the menu at the
        // sounding position does not restart it.
        openSongPosition(song, position);
    }
    present("", "",
            {"Insert New Pattern", "Duplicate Pattern", "Replace Pattern", "Clear Pattern Automation", "Delete Pattern",
             "Cancel"},
            [this, song, position](int button) { songMenuChoice(song, position, button); });
}

// The numbers follow the order of the buttons in songFuncMenu, so the two must change together. 5
// is Cancel and falls to the default.
void PanelPages::songMenuChoice(int song, int position, int choice) {
    switch (choice) {
        case 0:
        case 2:
            // The screen's pattern chooser inserts or replaces at the position.
            if (screen_) screen_->showAddPatternTable(choice == 0 ? 1 : 2);
            break;
        case 1:
            // This takes no position and works on the current one, so it depends on songFuncMenu
            // having opened the chosen place first.
            duplicatePattern();
            if (screen_) {
                screen_->enterSelectionMode(kSongList);
                screen_->showCurrentPattern(false, false);
            }
            break;
        case 3:
            // The undo step is taken before the edit, while the automation under "A" is still in
            // the entry.
            recordSongForUndo(engine_);
            if (!Songs().editPosition(song, position, [](plist::Dictionary& entry) { entry.erase("A"); })) break;
            // The edit is marked here by hand, so that leaving the song later asks whether to save
            // it.
            Songs().setSongValue(song, "CHG", true);
            engine_.goToPattern = -1;
            openSongPosition(song, position);
            showMessage("Automation Cleared");
            break;
        case 4: deletePosition(song, position); break;
        default: break;
    }
}

// Removing a position before the one playing keeps that pattern playing
// under its lower index.
void PanelPages::deletePosition(int song, int position) {
    if (song < 0) return;
    const bool current = song == engine_.currentSong;
    if (current) recordSongForUndo(engine_);
    removePosition(position, song);
    // Another song's positions do not affect what plays, so only the song list is shown again.
    if (!current) {
        if (panel_) panel_->enterSelectionMode(kSongList);
        return;
    }
    // Still the index from before the removal, which is what the comparisons below need.
    const int playing = engine_.currentSongPattern;
    // With position 4 playing, deleting 1 makes it position 3. Both pattern numbers take the new
    // code, so nothing is reopened.
    if (position < playing) {
        if (playing > 0) engine_.currentSongPattern = playing - 1;
        const int32_t code = songPositionCode(song, engine_.currentSongPattern);
        engine_.patternNumber = code;
        engine_.goToPattern = code;
    } else if (position == playing) {
        // Counted after the removal. Deleting playing position 3 of four leaves three, so 2 opens;
        // deleting playing position 1 opens the pattern that moved up into its place.
        const int positions = Songs().positionCount(song).value_or(0);
        if (playing >= positions && playing > 0) engine_.currentSongPattern = playing - 1;
        engine_.patternNumber = -1;
        openPattern(songPositionCode(song, engine_.currentSongPattern));
        // With no position left the switch is made at once instead of waiting for the usual
        // moment.
        if (positions == 0) engine_.safeSwitchPattern();
    }
    if (screen_) screen_->showCurrentPattern(false, false);
    showPresetNameOfPattern(songPositionCode(song, engine_.currentSongPattern));
}

// ----- SONG: entering and leaving song mode -----

void PanelPages::songButton() {
    // A pending switch: the press calls it off as the panel's EXIT does.
    if (engine_.goToPattern != engine_.patternNumber) {
        exitButton();
        return;
    }
    if ((engine_.playMode & kRecording) != 0) {
        showMessage("Stop REC first!");
        return;
    }
    // The lock only bars the way into song mode; leaving it stays possible.
    if (engine_.globals.SPatLock != 0 && !songMode(engine_)) {
        showMessage("Pattern Lock!");
        return;
    }
    UndoMan* undo = engine_.undoMan.get();
    // The question is asked first and the button is pressed again from its answer. That second
    // pass gets by only when the song no longer carries its change mark, hence the revert before
    // the call.
    if (songMode(engine_) && songChanged(engine_.currentSong)) {
        const auto current = Songs().song(engine_.currentSong);
        const auto name = current->find("NAME");
        const std::string songName = name != current->end() && name->second.string() ? *name->second.string() : "";
        present("Exit Song Mode", "Your song has been modified. Save changes to song ''" + songName + "''?",
                {"Save Song", "Discard", "Cancel"}, [this](int button) {
                    if (button == 2) return;
                    if (button == 0)
                        if (const auto file = songFileOf(engine_.currentSong)) engine_.saveSong(*file);
                    if (engine_.undoMan) engine_.undoMan->clear();
                    engine_.revertSongs();
                    songButton();
                });
        return;
    }
    // The same pattern on the way in: clearing the undo list after either answer makes it fresh,
    // so the repeated press does not ask again. Cancel leaves the mode as it was.
    if (!songMode(engine_) && undo && !undo->isFresh() && engine_.patternNumber < 4096) {
        present("Enter Song Mode", "Your current pattern has been modified. Save changes to current pattern?",
                {"Save Pattern", "Discard", "Cancel"}, [this](int button) {
                    if (button == 2) return;
                    if (button == 0) writeButton();
                    if (engine_.undoMan) engine_.undoMan->clear();
                    songButton();
                });
        return;
    }
    if ((engine_.playMode & kRecording) != 0) transportButton(kRecord);
    if (screen_) {
        screen_->hideEditor();
        screen_->hideSampleEditor();
        screen_->showSongEditor(false);
    }
    // From this line on songMode reports the new mode, so the tests below are about the mode being
    // entered.
    engine_.globals.SSongMode = songMode(engine_) ? 0 : 1;
    if (panel_) panel_->enterSelectionMode(0);
    const int32_t position = songPositionCode(engine_.currentSong, engine_.currentSongPattern);
    if (songMode(engine_)) {
        if (undo) undo->clear();
        showMessage("Song mode");
        openPattern(position);
    } else {
        showMessage("Pattern mode");
        // Leaving a song keeps its current pattern open in pattern mode, under its own number. A
        // position with no pattern behind it opens pattern 0 instead.
        const int32_t stored = QBDSP::realPatternNumber(position);
        openPattern(stored == patterncodes::kNothing ? 0 : stored);
    }
    editClipboards().emptyOnCancel();
    // A copied song position does not survive the change of mode, and the COPY light is brought up
    // to date afterwards.
    copiedSongPattern_.reset();
    showCopyLight();
    enterSongMode();
}

}  // namespace tonvaro
