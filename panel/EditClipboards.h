#pragma once

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/QBParam.h"
#include "platform/plist/Value.h"

namespace tonvaro {

class QBDSP;

// The mixer settings COPY takes along: each part's level, pan and send
// amount, the pattern gain and the send-effect level.
struct MixerCopy {
    std::array<float, 16> level{}, pan{}, send{};
    float patternGain = 0, sendLevel = 0;
};

MixerCopy copyMixer(const QBDSP& engine);
// The addresses and values that put a copied mixer back, pattern values first.
std::vector<std::pair<QBParam, float>> mixerSettings(const MixerCopy& mixer);

// The copy-and-paste clipboards, one set per process, shared by every panel.
struct EditClipboards {
    std::optional<plist::Dictionary> part;     // the part COPY took
    std::optional<plist::Dictionary> fullBar;  // the bar shown when COPY was pressed
    std::optional<plist::Dictionary> pattern;  // the whole pattern, as a stored item
    std::optional<MixerCopy> mixer;

    // COPY is lit and opens the paste menu while a part is held.
    bool holdsPart() const { return part.has_value(); }
    // After any paste: everything but the mixer goes.
    void emptyAfterPaste() {
        part.reset();
        fullBar.reset();
        pattern.reset();
    }
    // Cancel in the paste menu keeps the pattern.
    void emptyOnCancel() {
        part.reset();
        fullBar.reset();
    }
};

EditClipboards& editClipboards();

// The paste menu's choices, in the order it offers them.
enum class PasteChoice { NotesOneBar, NotesAllBars, Sound, EntirePart, WholeBar, Pattern, Mixer, Cancel };
inline constexpr const char* kPasteMenuTitles[] = {
    "Paste Part Notes: one bar", "Paste Part Notes: all bars", "Paste Part Sound", "Paste Entire Part",
    "Paste Whole Bar",           "Paste Pattern",              "Paste Mixer",      "Cancel"};
// The engine's part-paste mode for the four part choices (3 one bar, 2 all
// notes, 1 sound, 0 everything); none for the others.
std::optional<int> partPasteMode(PasteChoice choice);

// The clear menu's choices, in order.
enum class ClearChoice { CurrentBar, AllBars, Automation, InitPart, InitPartSound, Cancel };
inline constexpr const char* kClearMenuTitles[] = {"Clear Part: Current bar", "Clear Part: All bars",
                                                   "Clear Part Automation",   "Init Part",
                                                   "Init Part sound",         "Cancel"};

}  // namespace tonvaro
