#include "engine/core/NoteBytes.h"

#include <bit>
#include <cstring>

namespace tonvaro {

static_assert(std::endian::native == std::endian::little, "stored step and slice bytes are little-endian");

namespace {

template <typename T>
std::vector<uint8_t> toBytes(std::span<const T> records) {
    std::vector<uint8_t> bytes(records.size_bytes());
    if (!bytes.empty()) std::memcpy(bytes.data(), records.data(), bytes.size());
    return bytes;
}

template <typename T>
bool fromBytes(std::span<const uint8_t> bytes, std::span<T> records) {
    if (bytes.size() != records.size_bytes()) return false;
    if (!bytes.empty()) std::memcpy(records.data(), bytes.data(), bytes.size());
    return true;
}

}  // namespace

std::vector<uint8_t> notesToBytes(std::span<const one_note> notes) { return toBytes(notes); }
bool notesFromBytes(std::span<const uint8_t> bytes, std::span<one_note> notes) {
    if (bytes.size() != notes.size_bytes()) return false;
    // The two flag bytes of a stored step may hold any value; a bool must hold
    // 0 or 1, so they are normalised before the record is read.
    for (size_t i = 0; i < notes.size(); ++i) {
        uint8_t record[sizeof(one_note)];
        std::memcpy(record, bytes.data() + i * sizeof(one_note), sizeof(one_note));
        record[offsetof(one_note, on)] = record[offsetof(one_note, on)] != 0;
        record[offsetof(one_note, busy)] = record[offsetof(one_note, busy)] != 0;
        std::memcpy(&notes[i], record, sizeof(one_note));
    }
    return true;
}
std::vector<uint8_t> slicesToBytes(std::span<const one_slice> slices) { return toBytes(slices); }
bool slicesFromBytes(std::span<const uint8_t> bytes, std::span<one_slice> slices) { return fromBytes(bytes, slices); }

}  // namespace tonvaro
