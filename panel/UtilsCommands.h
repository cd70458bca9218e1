#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/QBParam.h"
#include "panel/CommandTexts.h"

namespace tonvaro {

class QBDSP;

// What the commands of the Utils menu need of the screen that runs them, and
// the rules in which the two screens differ. A question's answer keeps a
// copy, so the handlers must stay valid while a question is open (they call
// into the screen, which outlives its questions).
struct UtilsCommandHost {
    std::function<QBDSP&()> engine;
    // Shows the question; the answer runs later with the chosen button's
    // index (or not at all when the question could not be shown).
    std::function<void(const CommandQuestion& question, std::function<void(int button)> answer)> ask;
    std::function<void(const std::string& message)> showMessage;
    // The panel's parameter path (the plug-in's goes through the audio unit
    // first, so that the host sees the change).
    std::function<void(QBParam address, float value)> setParameter;
    // Whether the edits reach the undo history in song mode too (the
    // plug-in's). The history records no pattern edit in song mode; emptying
    // the pattern then only separates the song steps around it.
    bool undoInSongMode = true;
    // Whether an answer edits the part current when it comes (true) or the
    // one current when the question was asked (false).
    bool partWhenAnswered = true;
};

// Runs Utils command `code` (transpose, quantize, velocities, automation,
// shift, empty pattern, clone bar): at once, or once its question is
// answered. False, doing nothing, for a code that is no Utils command.
bool runUtilsCommand(int64_t code, const UtilsCommandHost& host);

}  // namespace tonvaro
