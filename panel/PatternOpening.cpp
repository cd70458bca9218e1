/*
 * Turns a requested pattern code into one that can be opened, then has the engine load and queue
 * it. The code is resolved first, so a request that names nothing leaves transport, sound and undo
 * history alone. goToPattern is set only after the load and, with a stopped transport, after the
 * sound cut and the meter reset, because it is what requests the switch. The two predicates at the
 * end only judge their arguments and change nothing.
 */
#include "panel/PatternOpening.h"

#include "engine/core/PlayMode.h"
#include "engine/core/QBDSP.h"
#include "engine/core/waitForRenderCycle.h"
#include "engine/store/PatternCodes.h"
#include "engine/store/SongList.h"
#include "engine/store/TAVPresetManager.h"
#include "engine/store/UndoMan.h"

namespace tonvaro {

namespace {

using namespace patterncodes;

constexpr int32_t kBankStride = TAVPresetManager::kBankStride;
constexpr int32_t kMenus = 6, kPatternList = 7;

int32_t bankSize(int32_t bank) {
    if (bank == 0) return kUserPatterns;
    return QBPatterns ? QBPatterns->patternCount(bank) : 0;
}

bool namesSlotOrCommand(int32_t negativeCode) {
    return isScratchSlot(negativeCode) || negativeCode == kOwnSlot ||
           (negativeCode >= kRestart && negativeCode <= kStopAtEnd);
}

bool storedPatternOrOwnSlot(int32_t code) {
    return (code >= 0 && !isSongPosition(code)) || code == kOwnSlot;
}

// A position past the end of its song's list opens nothing.
int32_t songPositionToOpen(int32_t code) {
    // The replacement comes before the position check, so a first song with no positions still
    // opens nothing.
    if (size_t(songOf(code)) >= Songs().size()) code = kFirstSongPosition;
    const std::optional<int> positions = Songs().positionCount(songOf(code));
    return positions && positionOf(code) >= *positions ? kNothing : code;
}

// A factory index past its bank opens the user pattern of that index, when
// there is one.
int32_t storedPatternToOpen(int32_t code) {
    // Without QBPatterns every factory bank counts as empty and takes the fallback. In a bank of
    // 40 patterns, index 50 opens user pattern 50.
    if (positionOf(code) < bankSize(code / kBankStride)) return code;
    return isUserSlot(positionOf(code)) ? positionOf(code) : kNothing;
}

}  // namespace

int32_t patternCodeToOpen(const QBDSP& e, int32_t code) {
    const bool songMode = e.globals.SSongMode != 0;
    // In song mode the command stays unresolved and goes on to the engine as it is.
    if (code == kNextPattern) return songMode ? code : nextUserPattern(e.patternNumber);
    if (code < 0) return namesSlotOrCommand(code) ? code : kNothing;
    if (isSongPosition(code)) return songPositionToOpen(code);
    return storedPatternToOpen(code);
}

void openPattern(QBDSP& e, int32_t code, PatternOpenPanel& panel) {
    code = patternCodeToOpen(e, code);
    if (code == kNothing) return;
    if ((e.playMode & kPaused) != 0) panel.transportButton(0);
    if ((e.playMode & kRecording) != 0 && e.globals.SSongMode == 0) panel.transportButton(2);
    e.loadDuduvaPattern(code);
    if ((e.playMode & kPlaying) == 0) {
        // A render cycle passes between the cut and the meter reset, so the tail of the old sound
        // cannot fill the meters again.
        e.safeAllSoundsOff();
        waitForRenderCycle(e);
        e.safeZeroAllRMS();
        waitForRenderCycle(e);
    }
    e.goToPattern = code;
    panel.showPresetNameOfPattern(code);
    // Song positions and commands keep the undo history.
    if (storedPatternOrOwnSlot(code) && e.undoMan) e.undoMan->clear();
}

bool isPostedPatternCode(int32_t code) {
    if (code >= kRestart && code <= kStopAtEnd) return true;
    return isUserSlot(code) || (code >= kUserPatterns && isSongPosition(code));
}

bool postedOpenLeavesSelection(bool loopSet, int32_t selectionMode, bool songMode) {
    if (loopSet || selectionMode == 0 || selectionMode == kPatternList) return false;
    return !(selectionMode == kMenus && songMode);
}

}  // namespace tonvaro
