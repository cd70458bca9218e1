#pragma once

#include <cstdint>

#include "engine/core/QBDSP.h"
#include "engine/store/SongList.h"
#include "engine/store/UndoMan.h"
#include "platform/plist/Value.h"

namespace tonvaro {

// Keeps the undo step a gesture takes before it records automation: in song
// mode the current song's (the song is marked changed and the panel shows
// it), else the automation of `automatorPart`. `Panel` gives showPresetName.
template <class Panel>
void addUndoBeforeRecording(QBDSP& e, Panel& panel, int32_t automatorPart) {
    if (e.globals.SSongMode != 0) {
        e.undoMan->addUndoForCurrentSong();
        Songs().setSongValue(e.currentSong, "CHG", plist::Value(true));
        panel.showPresetName();
    } else {
        e.undoMan->addUndoForAutomator(automatorPart);
    }
}

}  // namespace tonvaro
