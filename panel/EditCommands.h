#pragma once

#include <string>

#include "engine/core/QBParam.h"

namespace tonvaro {

class QBDSP;

// What the clear menu and the paste menu ask of the panel that offers them.
class EditCommandPanel {
public:
    virtual ~EditCommandPanel() = default;
    virtual void showMessage(const std::string& text) = 0;
    // Parameter changes go the panel's own way (the plug-in's through its host).
    virtual void setParameter(QBParam address, float value) = 0;
    virtual void setDefaultParameter(QBParam address) = 0;
    // The controls read the engine again.
    virtual void refreshControls() = 0;
    // A part changed as a whole: the controls and an open browsing mode
    // follow it.
    virtual void partChanged() = 0;
    // The step editor's automation view follows a pasted part.
    virtual void partPasted() {}
    // The mixer page follows pasted levels while it is shown.
    virtual void mixerPasted() = 0;
    // A pasted pattern stopped the transport, which plays on at once.
    virtual void playAgain() = 0;
    virtual void displayPadLabels() = 0;
    virtual void selectPart(int part) = 0;
};

// Carries out one choice of the clear menu (ClearChoice order) on the
// current part, as one undo step; Cancel and unknown choices do nothing.
void clearCurrentPart(QBDSP& engine, int choice, EditCommandPanel& panel);

// Carries out one choice of the paste menu (PasteChoice order) from the
// process-wide clipboards, as one undo step. A paste empties the clipboards
// (one copy pastes once); Cancel drops the part and bar. The pattern is not
// pasted while another one is queued, and nothing changes then.
enum class PasteOutcome { Pasted, Cancelled, Refused };
PasteOutcome pasteFromClipboards(QBDSP& engine, int choice, EditCommandPanel& panel);

}  // namespace tonvaro
