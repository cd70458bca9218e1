/*
 * Runs the editing of a song's list of pattern entries. showSongEditor slides the edit strip in or
 * out and puts the panel into pattern selection, and updateSongEditLayer fills the strip from the
 * entry selected in itemTable_. The chosen button, kept in SEButtonCurrent_, decides which field a
 * later editSongEntry changes, so a button must be picked before the knob has a target. Edits are
 * written through Songs() after an undo point is taken, and the strip is then read back from the
 * store.
 */
#include <algorithm>
#include <cstdio>

#include "engine/core/PartParameterNumbers.h"
#include "engine/core/QBDSP.h"
#include "engine/store/PatternCodes.h"
#include "engine/store/SongList.h"
#include "engine/store/UndoMan.h"
#include "panel/ItemLists.h"
#include "panel/MuteString.h"
#include "panel/NameTables.h"
#include "panel/PanelEffect.h"
#include "panel/SelectionRows.h"
#include "panel/SongPositionEdits.h"
#include "platform/sg/Actions.h"
#include "plugin/ui/SKCell.h"
#include "plugin/ui/SKScreen.h"
#include "plugin/ui/SKTable.h"
#include "plugin/ui/ScreenPanel.h"
#include "plugin/ui/TAVDrawing.h"
#include "plugin/ui/TAVLabel.h"
#include "plugin/ui/TAVSprite.h"

// The song editor: the strip under the song's entries, its three buttons,
// the entry edits of the knob, the mutes write-back and the pattern chooser.
namespace tonvaro {
namespace {

// The fallback covers both a missing key and a value with no integer form, so a partly filled
// entry can still be shown.
int64_t entryInteger(const plist::Dictionary& entry, const char* key, int64_t fallback) {
    const auto it = entry.find(key);
    return it == entry.end() ? fallback : it->second.integer().value_or(fallback);
}

const char* editorTitle(int button) {
    switch (button) {
    case 1: return "Song Edit: move pattern";
    case 2: return "Song Edit: ending bar";
    case 3: return "Song Edit: starting bar";
    default: return "Song Edit";
    }
}

}  // namespace

void SKScreen::showSongEditor(bool open) {
    QBDSP& dsp = engine();
    if (open) {
        // Opening is refused outside song mode, while closing, further down, has no such guard and
        // runs in either mode.
        if (globals().SSongMode == 0) return;
        if (smpEditor_->visible()) hideSampleEditor();
        if (editor_->visible()) hideEditor();
        if (panel_->selectionMode() != kPatternMode) panel_->enterSelectionMode(kPatternMode);
        songEditLayer_->setVisible(true);
        // The flag has to be on before updateSongEditLayer() below, which returns at once while
        // the panel reports no song editor.
        panel_->setSongEditor(true);
        loadPatternItemList(dsp.currentSong);
        showCurrentPattern(false, false);
        updateSongEditLayer();
        panel_->panelEffect(PanelEffect::EditorLights, 1);
        toptitle_->setText("Song Edit");
        setSEButtonCurrent(0);
        // Drops a closing slide still under way, whose final hide would otherwise take away the
        // strip just opened.
        songEditLayer_->removeAllActions();
        songEditLayer_->run(sg::actions::moveTo({-w_ / 2, -h_ / 2}, 0.1));
        return;
    }
    panel_->setSongEditor(false);
    panel_->panelEffect(PanelEffect::EditorLights, 0);
    loadPatternItemList(dsp.currentSong);
    showCurrentPattern(false, false);
    if (globals().SSongMode != 0 && panel_->selectionMode() == kPatternMode) toptitle_->setText("Song View");
    songEditLayer_->removeAllActions();
    // The hide is the second step of the sequence, so the strip stays visible until it has slid 30
    // units below its open place.
    songEditLayer_->run(sg::actions::sequence({sg::actions::moveTo({-w_ / 2, -h_ / 2 - 30}, 0.1), sg::actions::hide()}));
}

// Buttons count from 1 here and 0 means none: n - 1 is then -1, which matches no index, so all of
// them are painted dim.
void SKScreen::setSEButtonCurrent(int n) {
    if (n != SEButtonCurrent_ && undo()) undo()->separate();
    for (size_t j = 0; j < SEButtons_.size(); ++j) {
        TAVSprite& button = *SEButtons_[j];
        // A blink left running from an earlier choice would keep repainting the button over the
        // colours set below.
        button.removeAllActions();
        auto paint = [&button](sg::Color back, sg::Color text) {
            button.setColor(back);
            for (const auto& child : button.sg::Node::children())
                if (auto* label = dynamic_cast<TAVLabel*>(child.get())) label->setColor(text);
        };
        if (int(j) == n - 1) {
            paint(textcolor_, sg::Color::black());
            TAVSprite* target = &button;
            // The blink runs long after this call has returned, so its closure copies the colours
            // and the pointer instead of referring to locals.
            const sg::Color lit = textcolor_, dim = barcolorShifted_;
            auto setLit = [target, lit, dim](bool on) {
                target->setColor(on ? lit : dim);
                for (const auto& child : target->sg::Node::children())
                    if (auto* label = dynamic_cast<TAVLabel*>(child.get()))
                        label->setColor(on ? sg::Color::black() : sg::Color::white());
            };
            // One blink lasts a second, 0.7 lit and 0.3 dim, and repeats until removeAllActions()
            // stops it.
            button.run(sg::actions::repeatForever(sg::actions::sequence(
                {sg::actions::call([setLit] { setLit(true); }), sg::actions::wait(0.7),
                 sg::actions::call([setLit] { setLit(false); }), sg::actions::wait(0.3)})));
        } else {
            paint(barcolorShifted_, sg::Color::white());
        }
    }
    SEButtonCurrent_ = n;
    toptitle_->setText(editorTitle(n));
}

// The argument is an index into SEButtons_ counting from 0, unlike SEButtonCurrent_: 1 is the
// ending bar and 2 the starting bar. Other numbers, and a button whose first child is no label,
// give an empty string.
std::string SKScreen::SEButtonValue(int button) const {
    if (button < 1 || button > 2) return {};
    const auto children = SEButtons_[size_t(button)]->children();
    const auto* label = !children || children->empty() ? nullptr : dynamic_cast<TAVLabel*>(children->front().get());
    return label ? label->text() : std::string();
}

void SKScreen::updateSongEditLayer() {
    QBDSP& dsp = engine();
    if (globals().SSongMode == 0 || !panel_->songEditor() || !itemTable_->visible()) return;
    // Both labels go dark before the checks that follow, so an early return leaves no text of a
    // previous entry on show.
    SEPatternLabel_->setVisible(false);
    SEMutesLabel_->setVisible(false);
    const int g = itemTable_->selectedIndex();
    if (g < 0) return;
    const auto entry = Songs().position(dsp.currentSong, g);
    if (!entry) return;
    const int64_t pattern = entryInteger(*entry, "#", 0);
    const auto valueLabel = [this](int button) -> TAVLabel* {
        const auto children = SEButtons_[size_t(button)]->children();
        return !children || children->empty() ? nullptr : dynamic_cast<TAVLabel*>(children->front().get());
    };
    // An entry without its own bars shows 0 as the ending bar and 1 as the starting bar.
    if (TAVLabel* end = valueLabel(1)) end->setText(std::to_string(entryInteger(*entry, "E", 0)));
    if (TAVLabel* start = valueLabel(2)) start->setText(std::to_string(entryInteger(*entry, "S", 1)));
    char text[160];
    // Entries are numbered from 1 for display: index 0 with a pattern at position 3 reads "1. U03:
    // " and the preset name. A name too long for the buffer is cut off, not overrun.
    std::snprintf(text, sizeof text, "%d. U%02d: %s", g + 1, int(patterncodes::positionOf(int32_t(pattern))),
                  QBDSP::getPresetName(int32_t(pattern)).c_str());
    SEPatternLabel_->setText(text);
    SEMutesLabel_->setText(mutes2string(int32_t(entryInteger(*entry, "M", 0) & 0xFFFF)));
    SEPatternLabel_->setVisible(true);
    SEMutesLabel_->setVisible(true);
}

void SKScreen::changeSongMutes() {
    QBDSP& dsp = engine();
    if (undo()) undo()->addUndoForCurrentSong();
    // Bit p stands for part p, so parts 0 and 2 muted give 1 + 4 = 5. updateSongEditLayer() reads
    // the same 16 bits back for the mutes label.
    uint16_t mutes = 0;
    for (int p = 0; p < kParts; ++p)
        if (int(dsp.getParameter(partParamAddress(p, kPartMute))) != 0) mutes |= uint16_t(1u << p);
    // An entry the song does not hold (a stale index) is left alone.
    const bool stored = Songs().editPosition(dsp.currentSong, dsp.currentSongPattern,
                                             [mutes](plist::Dictionary& entry) { entry["M"] = int64_t(mutes); });
    if (!stored) return;
    Songs().setSongValue(dsp.currentSong, "CHG", true);
    panel_->showPresetName();
    SEMutesLabel_->removeAllActions();
    tavBlink(*SEMutesLabel_, 0.2f, 1);
    loadPatternItemList(dsp.currentSong);
    showCurrentPattern(false, false);
    updateSongEditLayer();
}

void SKScreen::showAddPatternTable(int kind) {
    itemTable_->centerSelection(true);
    NameTable names;
    // The row number is the preset number itself, so a picked row needs no further lookup.
    for (int n = 0; n < 256; ++n) names[n] = std::to_string(n) + ": " + QBDSP::getPresetName(n);
    valueTableParameter_ = -10;
    loadValueTableList(names);
    if (SEButtonCurrent_ != 0) setSEButtonCurrent(0);
    // The list has to be filled first, because gotoPosition() clamps the remembered offset to the
    // height of the rows present.
    valueTable_->gotoPosition(songPatternsTableY_);
    // Set last, since setSEButtonCurrent() writes a title of its own.
    toptitle_->setText(kind == 0 ? "Add pattern..." : kind == 1 ? "Insert pattern..." : "Replace pattern...");
}

void SKScreen::editSongEntry(int d) {
    QBDSP& dsp = engine();
    const int song = dsp.currentSong;
    const int p = itemTable_->selectedIndex();
    const auto stored = Songs().song(song);
    if (!stored || p < 0) return;
    // The button number doubles as the value of the edit kind, so the order of the buttons and
    // that of SongPositionEdit must stay matched.
    const SongPositionEdit field = SongPositionEdit(SEButtonCurrent_);
    // The edit is worked out on the copy in stored. When it yields nothing the method leaves
    // before the undo point, so a refused turn of the knob adds no undo step.
    const auto edited = editedSongPosition(*stored, p, field, d, panel_->shiftHeld(), storedPatternBars);
    if (!edited) return;
    if (undo()) undo()->addUndoForCurrentSong();
    if (field == SongPositionEdit::Place) {
        // A moved entry becomes the current one. A bar edit reaches the engine's own bar fields
        // only if the edited entry is the one the engine is on; for other entries the store alone
        // changes.
        dsp.currentSongPattern = edited->position;
    } else if (p == dsp.currentSongPattern) {
        (field == SongPositionEdit::EndBar ? dsp.songPatternEndingBar : dsp.songPatternStartingBar) = edited->value;
    }
    Songs().replaceSong(song, edited->song);
    showCurrentPattern(false, false);
    if (field == SongPositionEdit::Place) {
        // The code is built from the song and the index, so the old one no longer fits after a
        // move. Both fields get the new code and so stay equal.
        dsp.goToPattern = patterncodes::songPositionCode(song, edited->position);
        dsp.patternNumber = patterncodes::songPositionCode(song, edited->position);
        itemTable_->setSelectedIndex(edited->position);
        itemTable_->centerSelection(true);
        updateSongEditLayer();
        panel_->showPresetName();
    } else {
        updateSongEditLayer();
    }
}

}  // namespace tonvaro
