// What each kind of undo step saves from the engine and how a saved side is
// put back. Parameters go through the message queue; steps, parts and
// automation are written into the sounding bank as the clipboard writes
// them; whole patterns and songs are loaded into the background bank and
// switched in.
#include "engine/store/PatternCodes.h"
#include "engine/store/UndoMan.h"

#include <algorithm>
#include <string>

#include "engine/core/QBDSP.h"
#include "engine/core/waitForRenderCycle.h"
#include "engine/render/QBATM.h"
#include "engine/store/SongList.h"
#include "engine/store/StepBlocks.h"
#include "engine/store/TAVPresetManager.h"

namespace tonvaro {

namespace {

constexpr int32_t kUndoCaptureSlot = -1;  // the current pattern saved for an undo step
constexpr int32_t kUndoRestoreSlot = -2;  // a pattern taken from an undo step
constexpr char kStepKey[] = "1";
constexpr int32_t kPositionsPerSong = patterncodes::kPositionMask + 1;

std::string numberKey(int64_t n) { return std::to_string(n); }

const plist::Value* entry(const plist::Dictionary& d, const std::string& key) {
    auto it = d.find(key);
    return it == d.end() ? nullptr : &it->second;
}

// Puts one step back with a busy mark, so that the render thread skips it
// while its bytes change.
void writeStep(one_note& target, const one_note& step) {
    target.busy = true;
    one_note copy = step;
    copy.busy = true;
    target = copy;
    target.busy = false;
}

}  // namespace

// --- The stored forms ---

plist::Dictionary UndoMan::parameterValues(std::span<const QBParam> addresses) const {
    plist::Dictionary values;
    for (QBParam address : addresses) values[numberKey(address)] = double(qbdsp->getParameter(address));
    return values;
}

plist::Dictionary UndoMan::stepBytes(int32_t step, int32_t part) const {
    const one_note& note = qbdsp->partRecord(part).notes[step];
    return plist::Dictionary{{kStepKey, stepBlock(std::span(&note, 1))}};
}

std::optional<plist::Dictionary> UndoMan::wholePattern() const {
    if (!QBPatterns || !qbdsp->savePattern(kUndoCaptureSlot)) return std::nullopt;
    return QBPatterns->exportPreset(kUndoCaptureSlot);
}

QBATM* UndoMan::automatorOf(int32_t part) const {
    if (part == kPatternAutomationPart) return qbdsp->Automator;
    if (part == kSongAutomationPart) return qbdsp->AutomatorSM[qbdsp->PS];
    if (part >= 0 && part < kParts) return qbdsp->partRecord(part).automator;
    return nullptr;
}

// --- Parts and automation: {k: [address, track bytes]} in track order,
// one part's clipboard dictionary, and all 16 of them under "0" .. "15" ---

void UndoMan::saveAutomatorTo(int32_t slot, int which) {
    undo_event& event = events[slot];
    const QBATM* automator = automatorOf(event.part);
    if (!automator) return;
    plist::Dictionary tracks;
    int32_t code = 0, index = 0;
    std::span<const uint16_t> steps;
    while (automator->exportTrack(code, steps, index)) {
        if (steps.empty()) continue;  // a recording that wrote nothing keeps no steps
        tracks[numberKey(int64_t(tracks.size()))] =
            plist::Array{int64_t(code), plist::Data(QBATM::stepsToBytes(steps))};
    }
    side(event, which) = std::move(tracks);
}

void UndoMan::loadAutomatorFrom(int32_t slot, int which) {
    undo_event& event = events[slot];
    QBATM* automator = automatorOf(event.part);
    const std::optional<plist::Dictionary>& tracks = side(event, which);
    if (!automator || !tracks) return;
    automator->clear();
    for (int64_t k = 0;; ++k) {
        const plist::Value* track = entry(*tracks, numberKey(k));
        const plist::Array* pair = track ? track->array() : nullptr;
        if (!pair || pair->size() != 2) break;
        auto code = (*pair)[0].integer();
        const plist::Data* bytes = (*pair)[1].data();
        if (code && bytes) automator->loadTrackFromBytes(int32_t(*code), *bytes);
    }
}

void UndoMan::savePartTo(int32_t slot, int which) {
    undo_event& event = events[slot];
    if (event.part < 0 || event.part >= kParts) return;
    side(event, which) = qbdsp->copyPart(event.part);
}

void UndoMan::loadPartFrom(int32_t slot, int which) {
    undo_event& event = events[slot];
    const std::optional<plist::Dictionary>& part = side(event, which);
    if (!part || event.part < 0 || event.part >= kParts) return;
    qbdsp->pastePart(plist::Dictionary(*part), event.part, QBDSP::kPasteEntirePart);
}

// The parts' data, never their records: a record owns its effect,
// modulator and automation objects and holds a counted sample reference.
void UndoMan::saveAllPartsTo(int32_t slot, int which) {
    plist::Dictionary parts;
    for (int32_t p = 0; p < kParts; ++p) parts[numberKey(p)] = qbdsp->copyPart(p);
    side(events[slot], which) = std::move(parts);
}

void UndoMan::loadAllPartsFrom(int32_t slot, int which) {
    const std::optional<plist::Dictionary>& parts = side(events[slot], which);
    if (!parts) return;
    // Silence first, so that no voice plays on while its part changes; this
    // also keeps the all-sounds-off from holding up the queued parameters.
    qbdsp->safeAllSoundsOff();
    waitForRenderCycle(*qbdsp);
    for (int32_t p = 0; p < kParts; ++p) {
        const plist::Value* part = entry(*parts, numberKey(p));
        if (part && part->dictionary()) qbdsp->pastePart(*part->dictionary(), p, QBDSP::kPasteEntirePart);
    }
    qbdsp->safeSyncCursors();
}

// --- Capture and restore by kind ---

void UndoMan::captureNewSide(int32_t slot) {
    undo_event& event = events[slot];
    switch (event.type) {
        case kUndoParameter: event.new_value = qbdsp->getParameter(QBParam(event.parameter)); break;
        case kUndoParameterList: event.new_data = parameterValues(event.parameters); break;
        case kUndoStep: event.new_data = stepBytes(event.notenumber, event.part); break;
        case kUndoAllParts: saveAllPartsTo(slot, kNew); break;
        case kUndoAutomation: saveAutomatorTo(slot, kNew); break;
        case kUndoPart: savePartTo(slot, kNew); break;
        case kUndoEntirePattern: event.new_data = wholePattern(); break;
        case kUndoSong: event.new_data = Songs().song(event.part); break;
        default: break;
    }
}

void UndoMan::restore(int32_t slot, int which) {
    const undo_event& event = events[slot];
    switch (event.type) {
        case kUndoParameter:
            qbdsp->safeSetParameter(QBParam(event.parameter), which == kOld ? event.old_value : event.new_value);
            break;
        case kUndoParameterList: restoreParameters(event, which); break;
        case kUndoStep: restoreStep(event, which); break;
        case kUndoAllParts: loadAllPartsFrom(slot, which); break;
        case kUndoAutomation: loadAutomatorFrom(slot, which); break;
        case kUndoPart: loadPartFrom(slot, which); break;
        case kUndoEntirePattern: restorePattern(event, which); break;
        case kUndoSong: restoreSong(event, which); break;
        default: break;
    }
}

void UndoMan::restoreParameters(const undo_event& event, int which) {
    const std::optional<plist::Dictionary>& values = which == kOld ? event.old_data : event.new_data;
    if (!values) return;
    for (QBParam address : event.parameters) {
        const plist::Value* value = entry(*values, numberKey(address));
        if (auto number = value ? value->number() : std::nullopt) qbdsp->safeSetParameter(address, float(*number));
    }
}

void UndoMan::restoreStep(const undo_event& event, int which) {
    const std::optional<plist::Dictionary>& bytes = which == kOld ? event.old_data : event.new_data;
    if (!bytes) return;
    if (auto step = readStepBlock(entry(*bytes, kStepKey), 1))
        writeStep(qbdsp->partRecord(event.part).notes[event.notenumber], step->front());
}

// The pattern is loaded into the background bank and switched in at once;
// the wait lets the switch happen before any later step of the same undo
// writes into the sounding bank.
void UndoMan::restorePattern(const undo_event& event, int which) {
    const std::optional<plist::Dictionary>& pattern = which == kOld ? event.old_data : event.new_data;
    if (!pattern || !QBPatterns) return;
    QBPatterns->importPreset(kUndoRestoreSlot, *pattern);
    qbdsp->loadDuduvaPattern(kUndoRestoreSlot);
    qbdsp->safeSwitchPattern();
    // The sounding pattern keeps its number; nothing else is queued.
    qbdsp->goToPattern = int32_t(qbdsp->patternNumber);
    waitForRenderCycle(*qbdsp);
}

void UndoMan::restoreSong(const undo_event& event, int which) {
    const std::optional<plist::Dictionary>& song = which == kOld ? event.old_data : event.new_data;
    if (!song || event.part < 0 || !Songs().replaceSong(event.part, *song)) return;
    qbdsp->patternNumber = -1;
    const int32_t positions = Songs().positionCount(event.part).value_or(0);
    const int32_t position = std::clamp(qbdsp->currentSongPattern, 0, std::max(positions - 1, 0));
    qbdsp->loadDuduvaPattern(event.part * 4096 + patterncodes::kSongPositionBit + std::min(position, kPositionsPerSong - 1));
    qbdsp->safeSwitchPattern();
    waitForRenderCycle(*qbdsp);
}

}  // namespace tonvaro
