/*
 * Carries out the song menu's commands and its tempo edits. runSongCommand asks the user first and
 * acts in the answer's callback, partly itself and partly by notifying the panel. Edits to a
 * stored song record an undo entry, write the value and set "CHG", which marks the song as
 * unsaved. songMasterTempo links the stored tempo to the engine: 0 means patterns keep their own
 * tempo, and a positive value is the song's tempo while the global switch is on.
 */
#include <algorithm>
#include <cmath>

#include "app/ui/screen/QBScreen.h"
#include "engine/core/PatternParameterAddresses.h"
#include "engine/core/QBDSP.h"
#include "engine/store/PatternCodes.h"
#include "engine/store/SongList.h"
#include "engine/store/TAVItem.h"
#include "engine/store/TAVPresetManager.h"
#include "engine/store/UndoMan.h"
#include "panel/MenuLists.h"
#include "panel/SelectionRows.h"
#include "panel/SongPositionEdits.h"

// The song menu: the song's name, its global tempo switch and tempo, and the
// commands that create, clone, delete and clear songs.
namespace tonvaro {

namespace {

// Falls back to 120 when the tempo is missing, not a number or not finite, so the callers can
// calculate with it.
double songTempo(const plist::Dictionary& song) {
    const auto it = song.find("BPM");
    const double tempo = it != song.end() ? it->second.number().value_or(120) : 120;
    return std::isfinite(tempo) ? tempo : 120;
}

bool songGlobalTempoOn(const plist::Dictionary& song) {
    const auto it = song.find("GTMP");
    return it != song.end() && it->second.integer().value_or(0) != 0;
}

}  // namespace

void QBScreen::runSongCommand(int64_t code) {
    QBDSP& dsp = engine();
    // The callbacks below capture this number, so an answer applies to the song the question was
    // asked about. Without a record for it, no question appears.
    const int song = dsp.currentSong;
    const std::optional<plist::Dictionary> record = Songs().song(song);
    if (!record) return;
    const auto nameIt = record->find("NAME");
    const std::string name = nameIt != record->end() && nameIt->second.string() ? *nameIt->second.string() : "";
    switch (code) {
    case kSongNameEntry:
        ask({"Enter Song Name:", "", {"OK", "Cancel"}, name, [this, song](int button, std::optional<std::string> text) {
                 if (button != 1 || !text) return;
                 if (UndoMan* undo = engine().undoMan.get()) {
                     // Separated first, so the renaming becomes an undo step of its own.
                     undo->separate();
                     undo->addUndoForCurrentSong();
                 }
                 Songs().setSongValue(song, "NAME", plist::Value(*text));
                 Songs().setSongValue(song, "CHG", plist::Value(true));
                 notifyPanel(PanelEffect::ShowPresetName, 0);
                 enterSelectionMode(kMenuMode);
             }});
        break;
    case kNewSong:
        ask({"Create new song", "Enter song name:", {"Create", "Cancel"}, std::string("New Song"),
             [this, song](int button, std::optional<std::string> text) {
                 if (button != 1 || !text) return;
                 // A changed current song may be saved first; every unsaved
                 // change is dropped before the new song comes.
                 askToSaveSong(song, [this, name = *text] {
                     // Must wait for the answer about saving, since reverting drops the unsaved
                     // changes. The undo history goes too, as its entries belong to the state
                     // being dropped.
                     engine().revertSongs();
                     if (engine().undoMan) engine().undoMan->clear();
                     notifyPanel(PanelEffect::AddNewSong, 0, name);
                 });
             }});
        break;
    case kCloneSong:
        ask({"Clone current Song?", "Do you want to clone (duplicate) current Song?", {"Yes", "Cancel"}, std::nullopt,
             [this](int button, std::optional<std::string>) {
                 if (button == 0) notifyPanel(PanelEffect::CloneSong, 0);
             }});
        break;
    case kDeleteSong:
        ask({"Delete Song ''" + name + "''?",
             "Your current Song will be deleted permanently. You can also choose, to leave or to delete its patterns. "
             "Please select:",
             {"Delete Song only", "Delete Song & Patterns", "Cancel"}, std::nullopt,
             [this, song](int button, std::optional<std::string>) {
                 if (button == 0) notifyPanel(PanelEffect::DeleteSong, song);
                 // Deleting the patterns as well may lead to a second question, when another song
                 // uses them.
                 if (button == 1) deleteSongAndPatterns(song);
             }});
        break;
    case kClearSongAutomation:
        ask({"Clear Song Automation?",
             "This will clear all recorded performance automation in the current song. Original automation of "
             "patterns will not be affected. Proceed?",
             {"Clear", "Cancel"}, std::nullopt, [this, song](int button, std::optional<std::string>) {
                 if (button == 0) clearSongAutomation(song);
             }});
        break;
    default: break;
    }
}

void QBScreen::deleteSongAndPatterns(int song) {
    // Patterns used by this song alone are deleted without a further question.
    if (!songPatternsSharedWithOtherSongs(Songs().all(), song)) return notifyPanel(PanelEffect::DeleteSongAndPatterns, song);
    // Deleting patterns another song plays would break that song: ask again.
    ask({"Conflict warning!",
         "Patterns of this song are aslo being used by another song. Deleting them will probably break one or several "
         "existing songs. Are you sure?",
         {"Delete Song & Patterns", "Delete Song only", "Cancel"}, std::nullopt,
         [this, song](int button, std::optional<std::string>) {
             // The choices stand in the other order than in the first question: here 0 deletes
             // song and patterns and 1 the song only.
             if (button == 0) notifyPanel(PanelEffect::DeleteSongAndPatterns, song);
             if (button == 1) notifyPanel(PanelEffect::DeleteSong, song);
         }});
}

void QBScreen::clearSongAutomation(int song) {
    QBDSP& dsp = engine();
    if (dsp.undoMan) {
        dsp.undoMan->separate();
        dsp.undoMan->addUndoForCurrentSong();
    }
    // A song without a count is treated as having no positions, so the loop does not run.
    const int count = Songs().positionCount(song).value_or(0);
    // Only the entry "A" is taken out of each position; its pattern, bars and mutes stay.
    for (int position = 0; position < count; ++position)
        Songs().editPosition(song, position, [](plist::Dictionary& entry) { entry.erase("A"); });
    Songs().setSongValue(song, "CHG", plist::Value(true));
    dsp.patternNumber = -1;
    // The position is opened again after the edit, so the engine gets the entry without its
    // automation. A negative index becomes 0.
    const int position = std::max(0, int(dsp.currentSongPattern));
    if (openPatternHandler) openPatternHandler(patterncodes::songPositionCode(song, position));
    dsp.safeSwitchPattern();
    showMessage("Automation Cleared");
}

void QBScreen::changeSongGlobalTempoTo(bool on) {
    QBDSP& dsp = engine();
    const int song = dsp.currentSong;
    // This is a copy taken before the writes below. The tempo read from it later still holds,
    // because only the switch and the unsaved mark change here.
    const std::optional<plist::Dictionary> record = Songs().song(song);
    if (!record) return;
    if (dsp.undoMan) dsp.undoMan->addUndoForCurrentSong();
    Songs().setSongValue(song, "GTMP", plist::Value(int64_t(on ? 1 : 0)));
    Songs().setSongValue(song, "CHG", plist::Value(true));
    if (selectionMode_ == kMenuMode) reloadMenuKeepingRow();
    notifyPanel(PanelEffect::ShowPresetName, 0);
    const double tempo = songTempo(*record);
    if (!on && dsp.songMasterTempo > 0) {
        // Back to the pattern's own tempo, when it stores one.
        dsp.songMasterTempo = 0;
        // The stored tempo counts only if it is a finite float above 0; otherwise the engine keeps
        // the tempo it has.
        const TAVItem* own =
            QBPatterns ? QBPatterns->itemForKey(QBDSP::realPatternNumber(dsp.patternNumber), "XBPM") : nullptr;
        if (own && own->type == TAVItem::kFloat && std::isfinite(own->floatValue) && own->floatValue > 0)
            dsp.safeSetParameter(QBParam(kPatternBpm), own->floatValue);
    } else if (on && (dsp.songMasterTempo == 0 || dsp.songMasterTempo != float(tempo))) {
        // Skipped when the master tempo already equals the song's, so switching on twice does not
        // set the engine's tempo again.
        dsp.songMasterTempo = float(tempo);
        dsp.safeSetParameter(QBParam(kPatternBpm), float(tempo));
    }
}

void QBScreen::stepSongTempo(int detents) {
    QBDSP& dsp = engine();
    const int song = dsp.currentSong;
    const std::optional<plist::Dictionary> record = Songs().song(song);
    if (!record) return;
    const double step = shiftHeld_ ? 0.1 : 1;
    // Held between 20 and 999 and rounded to tenths, so that repeated steps of 0.1 do not pile up
    // rounding errors. From 120, three detents with shift give 120.3; from 22, minus five without
    // shift gives 17, raised to 20.
    const double tempo = std::round(std::clamp(songTempo(*record) + step * detents, 20.0, 999.0) * 10) * 0.1;
    if (dsp.undoMan) dsp.undoMan->addUndoForCurrentSong();
    Songs().setSongValue(song, "BPM", plist::Value(tempo));
    Songs().setSongValue(song, "CHG", plist::Value(true));
    reloadMenuKeepingRow();
    notifyPanel(PanelEffect::ShowPresetName, 0);
    // With the switch off the new tempo is only stored; the engine takes it when
    // changeSongGlobalTempoTo switches it on.
    if (songGlobalTempoOn(*record)) {
        dsp.songMasterTempo = float(tempo);
        dsp.safeSetParameter(QBParam(kPatternBpm), float(tempo));
    }
}

// Also false when the current song has no record.
bool QBScreen::songGlobalTempo() const {
    const std::optional<plist::Dictionary> record = Songs().song(engine().currentSong);
    return record && songGlobalTempoOn(*record);
}

}  // namespace tonvaro
