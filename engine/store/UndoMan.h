#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/QBParam.h"
#include "platform/plist/Value.h"

namespace tonvaro {

class QBDSP;
class QBATM;

// What an undo step holds.
enum UndoStepType : int32_t {
    kUndoEmpty = 0,
    kUndoParameter = 1,
    kUndoParameterList = 2,
    kUndoStep = 3,
    kUndoAllParts = 4,
    kUndoAutomation = 5,
    kUndoPart = 6,
    kUndoEntirePattern = 7,
    kUndoSong = 8,
};

// One slot of the history. The "old" side holds the state before the change,
// the "new" side the state before it was undone (for redo).
struct undo_event {
    int32_t type = kUndoEmpty;
    uint32_t sessionID = 0;  // the session open when the step was recorded, 0 none
    bool fresh = false;      // nothing changed since the history was cleared (current slot only)
    int32_t parameter = 0;   // parameter: the address
    float old_value = 0, new_value = 0;
    int32_t notenumber = 0;  // step: the step index 0-127
    // step and part: the part; automation: the part, -1 the pattern, -2 the
    // song automation; song: the song index
    int32_t part = 0;
    std::vector<QBParam> parameters;  // parameter list: at most 4 addresses
    std::optional<plist::Dictionary> old_data, new_data;
};

// The undo and redo history of the user's edits of the current pattern or
// song: a ring of 64 slots, of which at most 63 hold steps (one empty slot
// always separates the newest from the oldest). The user interface records
// a step before it changes something; a run of changes of the same thing
// without `separate` in between merges into one step, and steps recorded
// while a session is open are undone and redone together.
//
// Main thread only. Restores reach the render thread through the message
// queue (parameters, pattern switch, cursor sync) or by writing step and part
// data of the sounding bank directly, as the clipboard does.
class UndoMan {
public:
    static constexpr int32_t kSlots = 64;
    static constexpr int32_t kMaxListedParameters = 4;
    static constexpr int kOld = 0, kNew = 1;  // the sides of a step
    static constexpr int32_t kPatternAutomationPart = -1, kSongAutomationPart = -2;

    explicit UndoMan(QBDSP* engine);
    UndoMan(const UndoMan&) = delete;
    UndoMan& operator=(const UndoMan&) = delete;

    // --- Recording: each records nothing when its own condition fails or
    // when the change merges into the current step ---
    // A part or pattern parameter (not address 0, not global; not in song mode).
    void addUndoForParameter(QBParam address);
    // Up to 4 parameters changed together (not in song mode).
    void addUndoForParameters(std::span<const QBParam> addresses);
    // One step of a part of the sounding bank (also in song mode).
    void addUndoForNote(int32_t step, int32_t part);
    // All 16 parts of the sounding bank (not in song mode).
    void addUndoAllParts();
    // The automation of a part 0-15, the pattern (-1) or the sounding song
    // automation (-2) (not in song mode).
    void addUndoForAutomator(int32_t part);
    // One whole part 0-15 (not in song mode).
    void addUndoForPart(int32_t part);
    // The whole pattern (not in song mode).
    void addUndoForEntirePattern();
    // The current song (only in song mode).
    void addUndoForCurrentSong();

    // Takes back the step at the current slot (with the rest of its session);
    // false when there is none.
    bool undo();
    // Re-applies the step after the current slot (with the rest of its
    // session); false when there is none.
    bool redo();

    // Empties the history and marks it fresh.
    void clear();
    // Nothing has been recorded or marked dirty since `clear`.
    bool isFresh() const;
    void setDirty();

    // Sessions: a gesture opens one, every step recorded meanwhile carries
    // its id, and undo and redo treat those steps as one. A session of higher
    // priority replaces an open one of lower priority; otherwise opening
    // gives 0 and changes nothing. Ids run 1 .. 2^32 - 1 and wrap to 1.
    uint32_t beginSession() { return beginSessionWithPriority(0); }
    uint32_t beginSessionWithPriority(int32_t priority);
    // Closes the open session when `id` names it; any other id is ignored.
    void endSession(uint32_t id);
    // The next change starts a new step (ignored while a session is open).
    void separate();

    // Empties one slot.
    void freeEvent(int32_t slot);
    // Asks the front panel, when there is one, to show the pattern name.
    void showPresetName();

    // State moved between the engine and a slot's old (kOld) or new (kNew) side.
    void savePartTo(int32_t slot, int which);
    void loadPartFrom(int32_t slot, int which);
    void saveAutomatorTo(int32_t slot, int which);
    void loadAutomatorFrom(int32_t slot, int which);
    void saveAllPartsTo(int32_t slot, int which);
    void loadAllPartsFrom(int32_t slot, int which);

    undo_event events[kSlots];
    int32_t firstEvent = 0;  // the oldest kept slot
    int32_t lastEvent = 0;   // the newest recorded step
    int32_t curEvent = 0;    // the step that undo takes back next
    bool separated = false;  // the next change starts a new step
    uint32_t session = 0;    // the open session, 0 none
    uint32_t max_session = 0;
    int32_t sessionPriority = 0;
    QBDSP* qbdsp = nullptr;  // not owned

private:
    bool songMode() const;
    // Whether the current step is an unseparated earlier change of the same thing.
    template <typename SameThing>
    bool mergesInto(int32_t type, SameThing sameThing) const;
    // Takes the next slot for a new step of `type` and gives it.
    undo_event& recordNewStep(int32_t type);

    // The forms the steps store.
    plist::Dictionary parameterValues(std::span<const QBParam> addresses) const;
    plist::Dictionary stepBytes(int32_t step, int32_t part) const;
    std::optional<plist::Dictionary> wholePattern() const;
    QBATM* automatorOf(int32_t part) const;

    // The present state into a step's new side, and one side back into the engine.
    void captureNewSide(int32_t slot);
    void restore(int32_t slot, int which);
    void restoreParameters(const undo_event& event, int which);
    void restoreStep(const undo_event& event, int which);
    void restorePattern(const undo_event& event, int which);
    void restoreSong(const undo_event& event, int which);

    static std::optional<plist::Dictionary>& side(undo_event& event, int which) {
        return which == kOld ? event.old_data : event.new_data;
    }
};

}  // namespace tonvaro
