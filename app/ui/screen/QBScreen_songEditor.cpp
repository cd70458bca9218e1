/*
 * Shows and edits one song position in a strip that slides in from below. buildSongEditStrip makes
 * the nodes once; showSongEditor opens and closes the strip, setSEButtonCurrent marks what is
 * being edited, and updateSongEditLayer fills the labels from the position selected in itemTable_.
 * songEditorOpen_ ties them together, since the labels are not refreshed while it is false.
 * changeSongMutes writes the parts' present mutes into the current position and refreshes the
 * strip.
 */
#include <algorithm>
#include <cstdio>

#include "app/ui/screen/QBScreen.h"
#include "app/ui/widgets/AppDrawing.h"
#include "app/ui/widgets/TAVTable.h"
#include "engine/core/PartParameterNumbers.h"
#include "engine/core/QBDSP.h"
#include "engine/store/SongList.h"
#include "engine/store/UndoMan.h"
#include "panel/ItemLists.h"
#include "panel/MuteString.h"
#include "panel/SelectionRows.h"
#include "platform/sg/Actions.h"

// The song editor: the strip under the song's positions with the selected
// position's pattern and mutes, and its three buttons choosing what the data
// knob edits (the place, the ending bar, the starting bar).
namespace tonvaro {

namespace {

const char* editorTitle(int button) {
    switch (button) {
    case 1: return "Song Edit: move pattern";
    case 2: return "Song Edit: ending bar";
    case 3: return "Song Edit: starting bar";
    default: return "Song Edit";
    }
}

// A missing key or a value that is not a number gives the fallback; fractions are cut off towards
// zero.
int64_t entryInteger(const plist::Dictionary& entry, const char* key, int64_t fallback) {
    const auto it = entry.find(key);
    if (it == entry.end()) return fallback;
    const auto number = it->second.number();
    return number ? int64_t(*number) : fallback;
}

// Paints a strip button and its labels: lit (text colour, black labels) or
// dim (shifted bar colour, white labels).
void paintButton(sg::Node& button, const sg::Color& back, const sg::Color& text) {
    if (sg::ColorRect* rect = app::rectOf(button)) rect->setColor(back);
    for (const auto& child : button.children())
        if (auto* label = dynamic_cast<sg::Label*>(child.get())) label->setColor(text);
}

}  // namespace

void QBScreen::buildSongEditStrip() {
    // With h_ = 200 the strip is 28 points high and its square buttons 26, which leaves one point
    // above and below.
    const double stripH = 0.14 * h_, s = 0.13 * h_;
    // Starts hidden and 30 points below the place that showSongEditor moves it to.
    songEditLayer_ = app::tavRect(clip_.get(), app::rgbColor(60, 0, 0), {-w_ / 2.0, -h_ / 2.0 - 30}, {0, 0},
                                  {w_, stripH});
    songEditLayer_->setZPosition(2);
    songEditLayer_->setHidden(true);
    static constexpr const char* kCaptions[3] = {nullptr, "END", "START"};
    for (size_t j = 0; j < SEButtons_.size(); ++j) {
        // Laid out from the right: with w_ = 300 and s = 26 the buttons start at 273, 245 and 217,
        // two points apart.
        auto button = app::tavRect(songEditLayer_.get(), barcolorShifted_,
                                   {w_ - double(j + 1) * (s + 2) + 1, (stripH - s) / 2}, {0, 0}, {s, s});
        // The selector after each arrow asks for its text form instead of an emoji, so that it can
        // take the label's colour.
        auto value = app::tavLabel(j == 0 ? "\u2B07\uFE0E\u2B06\uFE0E" : "", j == 0 ? tableFont_ : "RobotoCondensed-Bold",
                                   j == 0 ? 9 : 13, button.get(), {s / 2, s / 2});
        value->setColor(sg::Color::white());
        if (kCaptions[j]) {
            value->setAnchorPoint({0.5, 0.8});
            auto caption = app::tavLabel(kCaptions[j], tableFont_, 8, button.get(), {s / 2, 0.75 * s});
            caption->setColor(sg::Color::white());
        }
        SEButtons_[j] = button;
        SEButtonLabels_[j] = value;
    }
    SEPatternLabel_ = app::tavLabel("0 : Pattern", tableFont_, 11, songEditLayer_.get(), {4, 0.65 * stripH});
    SEPatternLabel_->setAnchorPoint({0, 0.5});
    SEPatternLabel_->setColor(sg::Color::white());
    SEMutesLabel_ = app::tavLabel("", tableFont_, 8, songEditLayer_.get(), {4, 0.25 * stripH});
    SEMutesLabel_->setAnchorPoint({0, 0.5});
    SEMutesLabel_->setColor(sg::Color::white());
}

// Counts from 0 (arrows, END, START), while setSEButtonCurrent counts the same buttons from 1.
// Values outside 0 to 2 take the nearest label.
const std::string& QBScreen::SEButtonValue(int button) const {
    return SEButtonLabels_[size_t(std::clamp(button, 0, 2))]->text();
}

void QBScreen::reloadSongPositions() {
    // The songs in the folder column with the current one selected, its
    // positions beside them.
    if (engine().globals.SSongMode != 0 && selectionMode_ == kPatternMode) loadPatternFolderList();
    showCurrentPattern(false, false);
}

void QBScreen::showSongEditor(bool open) {
    if (open) {
        if (engine().globals.SSongMode == 0) return;
        if (sampleEditorOpen_) hideSampleEditor();
        if (stepEditorOpen_) hideEditor();
        if (selectionMode_ != kPatternMode) enterSelectionMode(kPatternMode);
        songEditLayer_->setHidden(false);
        // Set before updateSongEditLayer below, which does nothing while the editor counts as
        // closed.
        songEditorOpen_ = true;
        reloadSongPositions();
        updateSongEditLayer();
        notifyPanel(PanelEffect::EditorLights, 1);
        toptitle_->setText("Song Edit");
        setSEButtonCurrent(0);
        // Stops a closing slide that may still be running; otherwise its last step would hide the
        // strip just opened.
        songEditLayer_->removeAllActions();
        songEditLayer_->run(sg::actions::moveTo({-w_ / 2.0, -h_ / 2.0}, 0.1));
        return;
    }
    songEditorOpen_ = false;
    notifyPanel(PanelEffect::EditorLights, 0);
    reloadSongPositions();
    if (engine().globals.SSongMode != 0 && selectionMode_ == kPatternMode) toptitle_->setText("Song View");
    songEditLayer_->removeAllActions();
    songEditLayer_->run(
        sg::actions::sequence({sg::actions::moveTo({-w_ / 2.0, -h_ / 2.0 - 30}, 0.1), sg::actions::hide()}));
}

// 0 means that no button is chosen; 1 to 3 choose SEButtons_[button - 1].
void QBScreen::setSEButtonCurrent(int button) {
    button = std::clamp(button, 0, 3);
    // Edits of different values undo apart.
    if (button != SEButtonCurrent_ && engine().undoMan) engine().undoMan->separate();
    const sg::Color lit = textcolor_, dim = barcolorShifted_;
    for (size_t j = 0; j < SEButtons_.size(); ++j) {
        sg::Node& node = *SEButtons_[j];
        // The old blink must stop before repainting, or it would go on changing the colours of a
        // button no longer chosen.
        node.removeAllActions();
        if (int(j) != button - 1) {
            paintButton(node, dim, sg::Color::white());
            continue;
        }
        paintButton(node, lit, sg::Color::black());
        sg::Node* target = &node;
        // Lit for 0.7 and dim for 0.3 seconds, again and again. The action runs on the very node
        // it captures by raw pointer.
        node.run(sg::actions::repeatForever(sg::actions::sequence(
            {sg::actions::call([target, lit] { paintButton(*target, lit, sg::Color::black()); }),
             sg::actions::wait(0.7),
             sg::actions::call([target, dim] { paintButton(*target, dim, sg::Color::white()); }),
             sg::actions::wait(0.3)})));
    }
    // Stored only now, because the undo check above compares the new button with the previous one.
    SEButtonCurrent_ = button;
    toptitle_->setText(editorTitle(button));
}

void QBScreen::updateSongEditLayer() {
    const QBDSP& dsp = engine();
    if (dsp.globals.SSongMode == 0 || !songEditorOpen_ || itemTable_->isHidden()) return;
    // Both labels are hidden first and shown again at the end, so an empty selection or a missing
    // position leaves no old text behind.
    SEPatternLabel_->setHidden(true);
    SEMutesLabel_->setHidden(true);
    const int row = itemTable_->selectedIndex();
    const auto entry = row < 0 ? std::nullopt : Songs().position(dsp.currentSong, row);
    if (!entry) return;
    const int64_t pattern = entryInteger(*entry, "#", 0);
    // A position that stores no ending bar shows 0, and one without a starting bar shows 1.
    SEButtonLabels_[1]->setText(std::to_string(entryInteger(*entry, "E", 0)));
    SEButtonLabels_[2]->setText(std::to_string(entryInteger(*entry, "S", 1)));
    char text[160];
    // Rows are shown counting from 1, and only the low 11 bits of the stored number name the
    // pattern: 0x805 gives 5, so row 0 reads "1. U05: " and the name. snprintf cuts a name too
    // long for the buffer.
    std::snprintf(text, sizeof text, "%d. U%02d: %s", row + 1, int(pattern & 0x7FF),
                  QBDSP::getPresetName(int32_t(pattern & 0x7FF)).c_str());
    SEPatternLabel_->setText(text);
    SEMutesLabel_->setText(mutes2string(int32_t(entryInteger(*entry, "M", 0) & 0xFFFF)));
    SEPatternLabel_->setHidden(false);
    SEMutesLabel_->setHidden(false);
}

void QBScreen::changeSongMutes() {
    QBDSP& dsp = engine();
    // Recorded before the position is edited, so that undo can bring back the earlier mutes.
    if (dsp.undoMan) dsp.undoMan->addUndoForCurrentSong();
    // One bit for each part: with parts 0 and 3 muted the value is 1 + 8 = 9, stored under "M" and
    // read back by updateSongEditLayer.
    uint16_t mutes = 0;
    for (int p = 0; p < kParts; ++p)
        if (int(dsp.getParameter(partParamAddress(p, kPartMute))) != 0) mutes |= uint16_t(1u << p);
    // A position the song does not hold (a stale index) is left alone.
    const bool stored = Songs().editPosition(dsp.currentSong, dsp.currentSongPattern,
                                             [mutes](plist::Dictionary& entry) { entry["M"] = int64_t(mutes); });
    if (!stored) return;
    // Marks the song as unsaved, which the question before opening another song relies on.
    Songs().setSongValue(dsp.currentSong, "CHG", true);
    notifyPanel(PanelEffect::ShowPresetName, 0);  // the pattern line marks the unsaved song
    // Ends a blink still running from an earlier change before a new one starts.
    SEMutesLabel_->removeAllActions();
    app::tavBlink(*SEMutesLabel_, 1, 0.2);
    reloadSongPositions();
    updateSongEditLayer();
}

}  // namespace tonvaro
