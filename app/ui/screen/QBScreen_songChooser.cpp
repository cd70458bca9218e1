/*
 * Runs the pattern chooser and guards unsaved songs when another one is opened.
 * showAddPatternTable fills valueTable_, marks it with kSongPatternChooser and writes the kind of
 * edit into the title; chooseSongPattern selects a row, and addChosenPatternToSong reads the kind
 * back from that title. Opening a row of another song goes through askToSaveSong, which holds the
 * work to be done next as a callback until the question is answered.
 */
#include <algorithm>
#include <cctype>

#include "app/ui/screen/QBScreen.h"
#include "app/ui/widgets/TAVTable.h"
#include "engine/core/QBDSP.h"
#include "engine/store/PatternCodes.h"
#include "engine/store/SongList.h"
#include "engine/store/UndoMan.h"
#include "panel/ItemLists.h"
#include "panel/SelectionRows.h"

// The song view's pattern chooser: the pop-up of the 256 user patterns that
// the "Add..." row and the song function menu open, and ENTER in it, which
// adds, inserts or replaces a position. Also the question to save a changed
// song before another song is opened.
namespace tonvaro {

namespace {

// A missing key and a value that is not a string both give an empty text.
std::string songText(const plist::Dictionary& song, const char* key) {
    const auto it = song.find(key);
    const std::string* text = it == song.end() ? nullptr : it->second.string();
    return text ? *text : std::string();
}

using patterncodes::songPositionCode;

// The song carries unsaved changes.
bool songChanged(const std::optional<plist::Dictionary>& song) {
    if (!song) return false;
    const auto it = song->find("CHG");
    // No flag means unchanged; a flag that is present but not boolean counts as changed, so the
    // question is asked rather than skipped.
    return it != song->end() && it->second.boolean().value_or(true);
}

}  // namespace

void QBScreen::showAddPatternTable(int kind) {
    itemTable_->centerSelection(true);
    NameTable names;
    for (int32_t n = 0; n < 256; ++n) names[n] = std::to_string(n) + ": " + QBDSP::getPresetName(n);
    valueTableParameter_ = kSongPatternChooser;
    loadValueTableList(names);
    // setSEButtonCurrent writes its own title, so the chooser's title must be set after it.
    if (SEButtonCurrent_ != 0) setSEButtonCurrent(0);
    valueTable_->gotoPosition(songPatternsTableY_);
    // The words "insert" and "replace" are more than display: addChosenPatternToSong searches the
    // title for them, so the texts must stay in step.
    toptitle_->setText(kind == 0 ? "Add pattern..." : kind == 1 ? "Insert pattern..." : "Replace pattern...");
}

// True means the chooser is open and has taken the row, even one out of range; false leaves the
// row to other handling.
bool QBScreen::chooseSongPattern(int row) {
    if (!valueTable_ || valueTableParameter_ != kSongPatternChooser) return false;
    if (row >= 0 && row < valueTable_->cellCount()) {
        selectRow(*valueTable_, row);
        songPatternsTableY_ = valueTable_->scrollOffset();
    }
    return true;
}

void QBScreen::addChosenPatternToSong() {
    const int song = folderTable_->selectedIndex();
    const int chosen = valueTable_->selectedIndex();
    if (song < 0 || chosen < 0) return;
    const int32_t pattern = int32_t(valueTable_->tagOfCell(chosen));
    std::string title = toptitle_->text();
    std::transform(title.begin(), title.end(), title.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // -1 stands for appending at the end. Replacing needs a selected position and otherwise just
    // leaves; inserting without one goes to position 0.
    int position = -1;
    bool insert = false;
    if (title.find("replace") != std::string::npos) {
        position = itemTable_->selectedIndex();
        if (position < 0) return exitButton();
    } else if (title.find("insert") != std::string::npos) {
        position = std::max(itemTable_->selectedIndex(), 0);
        insert = true;
    }
    panel_->addPatternToSong(pattern, song, position, insert);
    QBDSP& dsp = engine();
    dsp.patternNumber = -1;
    dsp.goToPattern = -1;
    // Counted after the add, so an appended pattern is the last position: with 5 positions, 4 is
    // opened. An unknown count gives 0.
    const int opened = position < 0 ? Songs().positionCount(song).value_or(1) - 1 : position;
    if (openPatternHandler) openPatternHandler(songPositionCode(song, std::max(opened, 0)));
    exitButton();
    reloadSongPositions();
    updateSongEditLayer();
}

void QBScreen::askToSaveSong(int song, std::function<void()> then) {
    const std::optional<plist::Dictionary> record = Songs().song(song);
    // An unchanged or missing song goes on without a question. Otherwise the callback runs after
    // either answer; dropping the unsaved changes is left to it.
    if (!songChanged(record)) return then();
    ask({"Save song ''" + songText(*record, "NAME") + "''?", "Your song has been modified. Save or discard changes?",
         {"Save", "Discard"}, std::nullopt,
         [this, file = songText(*record, "FILE"), then = std::move(then)](int button, std::optional<std::string>) {
             if (button == 0) engine().saveSong(file);
             then();
         }});
}

void QBScreen::openSongRow(int32_t code) {
    QBDSP& dsp = engine();
    auto open = [this, code] {
        if (openPatternHandler) openPatternHandler(code);
    };
    // The bits above the lowest 12 are the song: 0x3005 belongs to song 3. Rows of the current
    // song open without a question.
    if ((code >> 12) == dsp.currentSong || !songChanged(Songs().song(dsp.currentSong))) return open();
    askToSaveSong(dsp.currentSong, [this, open] {
        if (engine().undoMan) engine().undoMan->clear();
        // Reverting comes after askToSaveSong has saved the song, if that was the answer; before
        // it, the changes would be lost.
        engine().revertSongs();
        open();
    });
}

}  // namespace tonvaro
