#pragma once

#include <cstdint>
#include <string>

#include "panel/TransportPlay.h"

namespace tonvaro {

// What the RECORD and STOP buttons and the loop button ask of the front
// panel beyond the PLAY button's needs.
class TransportPanel : public TransportPlayPanel {
public:
    // The STOP button's action (RECORD ends a count-in with it).
    virtual void pressStop() = 0;
    virtual void showPresetName() = 0;
    virtual int32_t selectionMode() const = 0;
    // Whether the screen's song and song-position lists select the song and
    // position the engine plays.
    virtual bool songListsShowCurrentPosition() const = 0;
    // Recording starts or ends with the step editor closed and a slice
    // editor turned back into the plain sample view.
    virtual void closeEditorsForRecording() = 0;
    // A jump waiting for its synced moment is dropped (and its button lit
    // again in jump pad mode).
    virtual void endJumpSync() = 0;
    virtual void showMessage(const std::string& text) = 0;
    virtual void setTapButtonValue(int32_t value) = 0;
};

}  // namespace tonvaro
