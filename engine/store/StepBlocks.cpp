/*
 * Converts steps and slices between their in-memory records and the data blocks of a property
 * list. Reading decodes the bytes and then passes each record through checkedStep or checkedSlice,
 * so callers get values in range or nothing at all. Writing does not check, so records should be
 * held to range beforehand.
 */
#include "engine/store/StepBlocks.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/core/NoteBytes.h"

namespace tonvaro {

namespace {

static_assert(std::endian::native == std::endian::little, "stored slice points are little-endian");

// The range a step's time shift and length can take in a stored column.
constexpr double kMinShift = -128.0 / 127.0;
constexpr double kMaxShift = 1.0;
// About 255.996.
constexpr double kMaxLength = 65535.0 / 256.0;
constexpr std::size_t kSlicePointBytes = 3 * sizeof(float);

// NaN and infinities become 0 rather than the nearest bound; std::clamp alone would let NaN
// through.
double finiteWithin(double x, double low, double high) { return std::isfinite(x) ? std::clamp(x, low, high) : 0.0; }

}  // namespace

// Repairs a step instead of rejecting it: a velocity of 200 becomes 127 and a note of -5 becomes
// -1. A slice number may equal kSlices; anything outside 0 to kSlices becomes 0.
one_note checkedStep(one_note step) {
    step.busy = false;
    for (int8_t& note : step.midinote) note = note < 0 ? int8_t(-1) : note;
    step.vel = std::clamp(step.vel, 0, 127);
    step.shift = finiteWithin(step.shift, kMinShift, kMaxShift);
    step.len = finiteWithin(step.len, 0.0, kMaxLength);
    if (step.slice < 0 || step.slice > int32_t(kSlices)) step.slice = 0;
    return step;
}

// Finite values are clamped, while non-finite ones take the default for this index, the same as in
// defaultSlices. Pitch has no range limit.
one_slice checkedSlice(one_slice slice, std::size_t index) {
    const one_slice fallback{float(index) / float(kSlices), 1.0f, 0.0f, 0};
    slice.start = std::isfinite(slice.start) ? std::clamp(slice.start, 0.0f, 1.0f) : fallback.start;
    slice.len = std::isfinite(slice.len) ? std::clamp(slice.len, 0.0f, 1.0f) : fallback.len;
    if (!std::isfinite(slice.pitch)) slice.pitch = fallback.pitch;
    slice.modified = slice.modified != 0 ? 1 : 0;
    return slice;
}

SliceSet defaultSlices() {
    SliceSet slices;
    for (std::size_t k = 0; k < kSlices; ++k) slices[k] = one_slice{float(k) / float(kSlices), 1.0f, 0.0f, 0};
    return slices;
}

// All or nothing: a null value, one that holds no data or bytes that do not decode into the given
// number of steps give none.
std::optional<std::vector<one_note>> readStepBlock(const plist::Value* value, std::size_t steps) {
    const plist::Data* bytes = value ? value->data() : nullptr;
    if (!bytes) return std::nullopt;
    std::vector<one_note> records(steps);
    if (!notesFromBytes(*bytes, records)) return std::nullopt;
    for (one_note& step : records) step = checkedStep(step);
    return records;
}

plist::Data stepBlock(std::span<const one_note> steps) { return notesToBytes(steps); }

std::optional<SliceSet> readSliceBlock(const plist::Value* value) {
    const plist::Data* bytes = value ? value->data() : nullptr;
    SliceSet slices;
    if (!bytes || !slicesFromBytes(*bytes, slices)) return std::nullopt;
    for (std::size_t k = 0; k < kSlices; ++k) slices[k] = checkedSlice(slices[k], k);
    return slices;
}

plist::Data sliceBlock(std::span<const one_slice> slices) { return slicesToBytes(slices); }

// Takes exactly 12 bytes: start, length and pitch as floats. The modified mark is not stored, so a
// slice read this way always counts as modified.
std::optional<one_slice> readSlicePoints(const plist::Data& bytes, std::size_t index) {
    if (bytes.size() != kSlicePointBytes) return std::nullopt;
    one_slice slice;
    std::memcpy(&slice.start, bytes.data(), sizeof(float));
    std::memcpy(&slice.len, bytes.data() + 4, sizeof(float));
    std::memcpy(&slice.pitch, bytes.data() + 8, sizeof(float));
    slice.modified = 1;
    return checkedSlice(slice, index);
}

plist::Data slicePoints(const one_slice& slice) {
    plist::Data bytes(kSlicePointBytes);
    std::memcpy(bytes.data(), &slice.start, sizeof(float));
    std::memcpy(bytes.data() + 4, &slice.len, sizeof(float));
    std::memcpy(bytes.data() + 8, &slice.pitch, sizeof(float));
    return bytes;
}

}  // namespace tonvaro
