/*
 * Carries the Launchpad driver's requests to the app's front panel. Part selection, transport and
 * pattern opening go through MainLayer, most other commands go to PanelPages, and pattern queries,
 * undo records and part clearing reach the preset store and the engine directly. Once attach() has
 * handed the driver a pointer to this adapter, the driver can call in until the destructor takes
 * that pointer back.
 */
#include "app/ui/panel/PanelPages_launchpad.h"

#include <utility>

#include "app/engine/AppEngine.h"
#include "app/midi/LaunchPad.h"
#include "app/ui/panel/MainLayer.h"
#include "app/ui/panel/PanelPages.h"
#include "app/ui/widgets/RKButton.h"
#include "engine/core/PlayMode.h"
#include "engine/render/QBATM.h"
#include "engine/store/TAVPresetManager.h"
#include "engine/store/UndoMan.h"
#include "panel/PadChords.h"
#include "panel/PartClearing.h"

namespace tonvaro {

namespace {

constexpr int kEditPage = PanelPages::kEditPage, kMixerPage = PanelPages::kMixerPage;
constexpr int kAllBars = 8;
constexpr int32_t kRecordingLight = 3;

}  // namespace

PanelPagesLaunchPad::PanelPagesLaunchPad(PanelPages& pages, MainLayer& panel, AppEngine& engine,
                                         std::function<bool()> shown)
    : pages_(pages), panel_(panel), engine_(engine), shown_(std::move(shown)) {}

PanelPagesLaunchPad::~PanelPagesLaunchPad() {
    // Only a plain pointer to the driver is kept, so an attached LaunchPad must still exist when
    // this adapter is destroyed.
    if (launchpad_) launchpad_->setPanel(nullptr);
}

void PanelPagesLaunchPad::attach(LaunchPad& launchpad) {
    launchpad_ = &launchpad;
    launchpad.setPanel(this);
}

int PanelPagesLaunchPad::padMode() const { return pages_.padMode(); }

void PanelPagesLaunchPad::setPadMode(int mode) { pages_.setPadMode(mode); }

int PanelPagesLaunchPad::keysNote(int pad) const { return pages_.noteForPad(pad); }

std::array<int, 4> PanelPagesLaunchPad::chordNotes(int pad) const {
    // The app lays its pads out as a tablet does.
    const std::array<int32_t, 4> chord = chordForPad(engine_, pad, true);
    std::array<int, 4> notes{};
    // Voices outside the MIDI note range become -1: a chord of 120, 124, 127, 131 is returned as
    // 120, 124, 127, -1.
    for (size_t v = 0; v < notes.size(); ++v) notes[v] = chord[v] >= 0 && chord[v] <= 127 ? chord[v] : -1;
    return notes;
}

void PanelPagesLaunchPad::showMessage(const std::string& text) { pages_.showMessage(text); }

void PanelPagesLaunchPad::selectPart(int part) { panel_.selectPart(part); }

void PanelPagesLaunchPad::transportButton(int button) { panel_.transportButton(button); }

int PanelPagesLaunchPad::patternsInBank(int bank) const { return QBPatterns ? QBPatterns->patternCount(bank) : 0; }

bool PanelPagesLaunchPad::patternExists(int32_t code) const {
    if (!QBPatterns) return false;
    // The low 12 bits are the index and the bits above them the bank, so 0x1005 is index 5 of bank
    // 1.
    const int bank = code >> 12, index = code & 0xFFF;
    // Bank 0 has a fixed number of user slots, so a slot counts as a pattern when it is not empty.
    // The range test comes first and keeps an index past the last slot from being looked up. Other
    // banks go by their pattern count alone.
    if (bank == 0) return index < TAVPresetManager::kUserPatterns && !QBPatterns->isEmptyUserPreset(index);
    return index < QBPatterns->patternCount(bank);
}

void PanelPagesLaunchPad::openPattern(int32_t code) { panel_.openPattern(code); }

void PanelPagesLaunchPad::addUndoForPart(int part) {
    if (engine_.undoMan) engine_.undoMan->addUndoForPart(part);
}

void PanelPagesLaunchPad::clearPart(int part) {
    // The notes of every bar and the part's automation go back in one step.
    UndoMan* undo = engine_.undoMan.get();
    // The undo records are added before anything is cleared, while the notes and automation are
    // still there to be recorded. Without an undo manager the part is cleared all the same.
    const uint32_t session = undo ? undo->beginSession() : 0;
    if (undo) {
        undo->addUndoForPart(part);
        undo->addUndoForAutomator(part);
    }
    clearPartNotes(engine_, part, kAllBars);
    if (QBATM* automator = engine_.partRecord(part).automator) automator->clear();
    if (undo) undo->endSession(session);
}

void PanelPagesLaunchPad::undoRedo(bool redo) { pages_.undoRedo(redo ? 1 : -1); }

void PanelPagesLaunchPad::writeButton() { pages_.writeButton(); }

void PanelPagesLaunchPad::showPresetName() { pages_.showPresetName(); }

void PanelPagesLaunchPad::showRecordingAutomation(bool recording) {
    const std::shared_ptr<RKButton> rec = pages_.recButton();
    if (!rec) return;
    if (recording) {
        rec->setBlinkMask(3);
        rec->setBlinkMode(1);
        return;
    }
    // Automation can stop while recording goes on, so the button gets its recording light back
    // once the blinking ends. When the engine is not recording, the button's value is left alone.
    rec->setBlinkMode(0);
    if (engine_.playMode & kRecording) rec->setValue(kRecordingLight);
}

void PanelPagesLaunchPad::openMixerPage(bool open) { pages_.openPage(open ? kMixerPage : kEditPage); }

void PanelPagesLaunchPad::refreshMixer() { pages_.refreshMixer(); }

// Without a callback the panel counts as being on screen.
bool PanelPagesLaunchPad::inBackground() const { return shown_ && !shown_(); }

}  // namespace tonvaro
