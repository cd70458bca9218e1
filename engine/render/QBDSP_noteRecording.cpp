#include <algorithm>
#include <cmath>

#include "engine/core/QBDSP.h"
#include "engine/render/StepGrid.h"

namespace tonvaro {

// Live note recording: a note-on opens a slot of `recordPool` at the nearest
// step; its note-off writes the note into that step of the sounding bank.

namespace {

constexpr int32_t kQuantizeLength = 2;  // whole-step lengths, no shift
constexpr int32_t kQuantizeStart = 1;   // no shift
constexpr int32_t kSourceWithoutTiming = 1;

bool isPart(int32_t part) { return part >= 0 && part < kParts; }

one_recording_note* openSlot(one_recording_note (&pool)[64], int32_t key, int32_t part) {
    for (one_recording_note& slot : pool)
        if (slot.active && slot.note == key && slot.part == part) return &slot;
    return nullptr;
}

// The note slot a recorded note takes: the one already holding it, else the
// lowest empty one, else the first.
int32_t slotFor(const one_note& step, int32_t note) {
    for (int32_t i = 3; i >= 0; --i)
        if (step.midinote[i] == note) return i;
    for (int32_t i = 0; i < 4; ++i)
        if (step.midinote[i] < 0) return i;
    return 0;
}

}  // namespace

void QBDSP::startRecordingNote(int32_t key, int32_t velocity, int32_t offset, int32_t part, int32_t source) {
    if (key < 0 || !isPart(part) || openSlot(recordPool, key, part)) return;
    one_recording_note* slot = std::find_if(std::begin(recordPool), std::end(recordPool),
                                            [](const one_recording_note& s) { return !s.active; });
    if (slot == std::end(recordPool)) return;  // 64 notes held: this one is not recorded

    const one_part_param& record = partRecord(part);
    const double offsetSteps = kTIME > 0 ? offset / kTIME : 0.0;
    const double at = record.cursor + offsetSteps;
    auto step = int32_t(at);
    if (at >= 0 && at - step >= 0.5) ++step;  // the nearest step
    double shift = at - step;
    double startTime = timelineBeatCursor * double(patternParams.stepsPerBeat) + offsetSteps;
    uint64_t page = record.cursor_page;
    if (startTime < 0) {  // played during the count-in: the first step
        startTime = shift = 0;
        step = 0;
        page = 0;
    }

    *slot = one_recording_note{};
    slot->active = true;
    slot->note = key;
    slot->part = part;
    slot->vel = velocity;
    slot->offset = offset;
    slot->source = source;
    slot->step = noteIndexOf(std::max(step, 0), page, record.lastStep, patternLengthOf(patternParams));
    slot->shift = shift;
    slot->startTime = startTime;
}

void QBDSP::endRecordingNote(int32_t key, int32_t offset, int32_t part) {
    one_recording_note* slot = openSlot(recordPool, key, part);
    if (!slot) return;
    slot->active = false;
    const double offsetSteps = kTIME > 0 ? offset / kTIME : 0.0;
    const double length = timelineBeatCursor * double(patternParams.stepsPerBeat) + offsetSteps - slot->startTime;
    if (!(length > 0) || slot->step < 0 || slot->step >= kStepsPerPart) return;

    one_part_param& record = partRecord(part);
    one_note& step = record.notes[slot->step];
    step.busy = true;
    const int32_t note = key & 0x7F;
    const bool replaces = key >= 256 || !step.on || record.polyphonic == 0;
    if (replaces) std::fill(std::begin(step.midinote), std::end(step.midinote), int8_t(-1));
    step.midinote[slotFor(step, note)] = int8_t(note);

    switch (globals.SQuantize) {
        case kQuantizeLength:
            step.len = std::max(1.0, std::round(length));
            step.shift = 0;
            break;
        case kQuantizeStart:
            step.len = length;
            step.shift = 0;
            break;
        default:
            step.len = length;
            step.shift = slot->shift;
            break;
    }
    if (slot->source == kSourceWithoutTiming) step.shift = 0;
    step.vel = std::min(slot->vel & 0xFF, 127);
    step.cond = 0;
    step.slice = key >> 8;
    step.on = true;
    step.busy = false;
}

}  // namespace tonvaro
