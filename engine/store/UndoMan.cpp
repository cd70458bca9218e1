// The history's ring, sessions, recording and the undo and redo walks. What
// each kind of step saves and restores is in UndoMan_restore.cpp.
#include "engine/store/UndoMan.h"

#include <algorithm>

#include "engine/core/FrontPanelServices.h"
#include "engine/core/QBDSP.h"
#include "engine/core/waitForRenderCycle.h"
#include "engine/store/SongList.h"

namespace tonvaro {

namespace {

int32_t nextSlot(int32_t slot) { return (slot + 1) % UndoMan::kSlots; }
// Adding kSlots first keeps the remainder from going negative: slot 0 gives (0 + 63) % 64 = 63.
int32_t previousSlot(int32_t slot) { return (slot + UndoMan::kSlots - 1) % UndoMan::kSlots; }

bool isRecordedPart(int32_t part) { return part >= 0 && part < kParts; }

// Addresses from 0x8000 up are commands: they hold no value that could be
// put back, and replaying one would run the command.
bool holdsValue(QBParam address) { return address != 0 && address <= 0x7FFF; }

}  // namespace

UndoMan::UndoMan(QBDSP* engine) : qbdsp(engine) { clear(); }

bool UndoMan::songMode() const { return qbdsp->globals.SSongMode != 0; }

// A merged change leaves the stored old side alone, so undoing a run of changes goes back to the
// state before the first of them.
template <typename SameThing>
bool UndoMan::mergesInto(int32_t type, SameThing sameThing) const {
    const undo_event& current = events[curEvent];
    // After an undo the change starts a new step, so that the steps that
    // could have been redone are dropped rather than replayed over it.
    if (separated || curEvent != lastEvent) return false;
    return current.type == type && sameThing(current);
}

// Makes the next slot the newest step, which puts steps that could still be redone out of reach.
// The caller then fills in the old side, while the engine still holds the state before the change.
undo_event& UndoMan::recordNewStep(int32_t type) {
    separated = false;
    const int32_t previous = curEvent;
    curEvent = nextSlot(curEvent);
    // The ring is full when the new slot meets the oldest one. The 64th step moves from slot 63 to
    // 0, so firstEvent becomes (63 + 2) % 64 = 1, and slot 1 is emptied so that undo stops there.
    if (curEvent == firstEvent) {
        firstEvent = (previous + 2) % kSlots;
        freeEvent(firstEvent);
    }
    freeEvent(curEvent);
    lastEvent = curEvent;
    undo_event& event = events[curEvent];
    event.type = type;
    event.sessionID = session;
    return event;
}

void UndoMan::addUndoForParameter(QBParam address) {
    if (!holdsValue(address) || (address & kGlobalParamBase) != 0 || songMode()) return;
    if (mergesInto(kUndoParameter, [&](const undo_event& e) { return e.parameter == int32_t(address); })) return;
    undo_event& event = recordNewStep(kUndoParameter);
    event.parameter = int32_t(address);
    event.old_value = qbdsp->getParameter(address);
    showPresetName();
}

void UndoMan::addUndoForParameters(std::span<const QBParam> addresses) {
    if (songMode() || addresses.size() > std::size_t(kMaxListedParameters)) return;
    if (!std::ranges::all_of(addresses, holdsValue)) return;
    // The order counts: the same addresses listed differently start a new step.
    auto sameList = [&](const undo_event& e) { return std::ranges::equal(e.parameters, addresses); };
    if (mergesInto(kUndoParameterList, sameList)) return;
    undo_event& event = recordNewStep(kUndoParameterList);
    event.parameters.assign(addresses.begin(), addresses.end());
    event.old_data = parameterValues(event.parameters);
    showPresetName();
}

void UndoMan::addUndoForNote(int32_t step, int32_t part) {
    if (step < 0 || step >= kStepsPerPart || !isRecordedPart(part)) return;
    if (mergesInto(kUndoStep, [&](const undo_event& e) { return e.notenumber == step && e.part == part; })) return;
    undo_event& event = recordNewStep(kUndoStep);
    event.notenumber = step;
    event.part = part;
    event.old_data = stepBytes(step, part);
    showPresetName();
}

void UndoMan::addUndoAllParts() {
    if (songMode()) return;
    if (mergesInto(kUndoAllParts, [](const undo_event&) { return true; })) return;
    recordNewStep(kUndoAllParts);
    saveAllPartsTo(curEvent, kOld);
    showPresetName();
}

void UndoMan::addUndoForAutomator(int32_t part) {
    if (songMode() || part < kSongAutomationPart || part >= kParts) return;
    if (mergesInto(kUndoAutomation, [&](const undo_event& e) { return e.part == part; })) return;
    // The part has to be set before saving, because saveAutomatorTo reads it from the slot to find
    // the automation.
    recordNewStep(kUndoAutomation).part = part;
    saveAutomatorTo(curEvent, kOld);
    showPresetName();
}

void UndoMan::addUndoForPart(int32_t part) {
    if (songMode() || !isRecordedPart(part)) return;
    if (mergesInto(kUndoPart, [&](const undo_event& e) { return e.part == part; })) return;
    recordNewStep(kUndoPart).part = part;
    savePartTo(curEvent, kOld);
    showPresetName();
}

void UndoMan::addUndoForEntirePattern() {
    if (songMode()) return;
    if (mergesInto(kUndoEntirePattern, [](const undo_event&) { return true; })) return;
    recordNewStep(kUndoEntirePattern);
    // Stays without a value when the pattern cannot be saved; restoring such a side changes
    // nothing.
    events[curEvent].old_data = wholePattern();
    showPresetName();
}

void UndoMan::addUndoForCurrentSong() {
    if (!songMode()) return;
    const int32_t song = qbdsp->currentSong;
    if (mergesInto(kUndoSong, [&](const undo_event& e) { return e.part == song; })) return;
    undo_event& event = recordNewStep(kUndoSong);
    event.part = song;
    event.old_data = Songs().song(song);
    showPresetName();
}

// Walks backwards until the session id changes or an empty slot is met. With step A outside a
// session and B and C in session 3, one call restores C, then B, and leaves A current. A step
// without a session is taken back alone.
bool UndoMan::undo() {
    if (events[curEvent].type == kUndoEmpty) return false;
    separated = false;
    uint32_t sessionOfStep = 0;
    do {
        const int32_t slot = curEvent;
        // The present state has to be captured before the old side overwrites it, or redo would
        // have nothing to return to.
        captureNewSide(slot);
        restore(slot, kOld);
        sessionOfStep = events[slot].sessionID;
        curEvent = previousSlot(curEvent);
    } while (sessionOfStep != 0 && events[curEvent].type != kUndoEmpty &&
             events[curEvent].sessionID == sessionOfStep);
    waitForRenderCycle(*qbdsp);
    return true;
}

// Moves forward before restoring, because curEvent names the newest step still applied. The walk
// ends at lastEvent at the latest, since slots beyond it can hold dropped steps.
bool UndoMan::redo() {
    if (curEvent == lastEvent) return false;
    separated = false;
    bool sameSessionFollows = false;
    do {
        curEvent = nextSlot(curEvent);
        restore(curEvent, kNew);
        const uint32_t sessionOfStep = events[curEvent].sessionID;
        const undo_event& following = events[nextSlot(curEvent)];
        sameSessionFollows = curEvent != lastEvent && sessionOfStep != 0 && following.type != kUndoEmpty &&
                             following.sessionID == sessionOfStep;
    } while (sameSessionFollows);
    waitForRenderCycle(*qbdsp);
    return true;
}

void UndoMan::clear() {
    for (int32_t slot = 0; slot < kSlots; ++slot) freeEvent(slot);
    session = max_session = 0;
    sessionPriority = 0;
    firstEvent = lastEvent = curEvent = 0;
    separated = false;
    // freeEvent resets this mark too, so it is set after the loop.
    events[0].fresh = true;
}

// Recording leaves the mark on its slot, so undoing back to that slot makes this true again,
// unless setDirty was called there or the ring has reused it.
bool UndoMan::isFresh() const { return events[curEvent].type == kUndoEmpty && events[curEvent].fresh; }

void UndoMan::setDirty() { events[curEvent].fresh = false; }

uint32_t UndoMan::beginSessionWithPriority(int32_t priority) {
    // Equal priority is refused as well: a nested beginSession gets 0, and endSession ignores that
    // 0, so the outer session stays open.
    if (session != 0 && sessionPriority >= priority) return 0;
    max_session = max_session == UINT32_MAX ? 1 : max_session + 1;
    session = max_session;
    sessionPriority = priority;
    separated = true;
    return session;
}

// A session replaced by one of higher priority no longer matches here, so its late end leaves the
// newer one open.
void UndoMan::endSession(uint32_t id) {
    if (id == 0 || id != session) return;
    session = 0;
    sessionPriority = 0;
    // Keeps a later change of the same thing from merging into the closed session's last step.
    separated = true;
}

void UndoMan::separate() {
    if (session == 0) separated = true;
}

void UndoMan::freeEvent(int32_t slot) {
    if (slot < 0 || slot >= kSlots) return;
    events[slot] = undo_event{};
}

void UndoMan::showPresetName() {
    if (FrontPanelServices* panel = qbdsp->getMainlayer()) panel->showPresetName();
}

}  // namespace tonvaro
