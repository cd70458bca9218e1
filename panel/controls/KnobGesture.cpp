/*
 * Decides what a knob's drag or reset does: how far it moves, which value goes out, and whether it
 * acts on a slice of the current part instead of the parameter. editedSlice makes that last
 * choice, and writeSlice and resetSlice rely on the index it returns, since neither checks its
 * range.
 */
#include "panel/controls/KnobGesture.h"

#include <atomic>

#include "engine/core/PartParameterNumbers.h"

namespace tonvaro::knob {

namespace {

constexpr int kSlices = 16;

// A relaxed atomic store into a field the render thread reads.
void storeShared(float& field, float value) { std::atomic_ref<float>(field).store(value, std::memory_order_relaxed); }
void storeShared(uint32_t& field, uint32_t value) {
    std::atomic_ref<uint32_t>(field).store(value, std::memory_order_relaxed);
}

}  // namespace

float dragFactor(bool shiftHeld, bool endless, int32_t parameter) {
    return shiftHeld && (!endless || parameter == kPartPitch) ? kFineDragFactor : kDragFactor;
}

// Without SHIFT a pitch of 2.6 is sent as 3; with SHIFT it goes out as 2.6.
float sentValue(int32_t parameter, float plain, bool shiftHeld) {
    return parameter == kPartPitch && !shiftHeld ? std::round(plain) : plain;
}

std::optional<int> editedSlice(const WidgetHost& host, QBParam address) {
    // Addresses from kPatternParamBase up are refused before a part parameter number is read from
    // them.
    if (!host.engine() || !host.sliceEditor() || address >= kPatternParamBase) return std::nullopt;
    const int slice = host.curSlice();
    const int number = partParamNumber(address);
    if (slice < 0 || slice >= kSlices) return std::nullopt;
    if (number != kSliceStartKnob && number != kSliceLengthKnob && number != kSlicePitchKnob) return std::nullopt;
    return slice;
}

// Each field is stored atomically, the in-use flag last.
void writeSlice(QBDSP& e, int index, QBParam address, float position, float plain) {
    one_slice& slice = e.partRecord(e.curPart).slices[index];
    switch (partParamNumber(address)) {
        case kSliceStartKnob: storeShared(slice.start, position); break;
        case kSliceLengthKnob: storeShared(slice.len, position); break;
        // editedSlice lets only the three slice knobs through, so what is left here is pitch,
        // stored as its plain value and not as the position.
        default: storeShared(slice.pitch, plain); break;
    }
    storeShared(slice.modified, 1);
}

float resetSlice(QBDSP& e, int index, QBParam address) {
    one_slice& slice = e.partRecord(e.curPart).slices[index];
    storeShared(slice.modified, 0);
    // Slice 4 goes back to 4 / 16 = 0.25; without the cast the integer division would give 0.
    storeShared(slice.start, float(index) / kSlices);
    storeShared(slice.len, 1);
    storeShared(slice.pitch, 0);
    switch (partParamNumber(address)) {
        case kSliceStartKnob: return slice.start;
        case kSliceLengthKnob: return slice.len;
        default: return slice.pitch;
    }
}

}  // namespace tonvaro::knob
