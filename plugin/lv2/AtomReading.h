#pragma once

#include <cstdint>
#include <optional>

#include <lv2/atom/atom.h>

#include "platform/rt.h"

namespace tonvaro::lv2 {

// Bounded walks over host atoms: every event and property is checked to lie
// inside its container's stated size before it is read, and the walk stops
// at the first one that does not, so a malformed atom is read no further.

TONVARO_RT inline uint32_t paddedAtomSize(uint32_t size) { return (size + 7u) & ~7u; }

// Calls visit(frames, atom) for each event of a sequence whose times are
// frames (unit 0 or `frameTimeUnit`); other sequences are not walked.
template <typename Visit>
TONVARO_RT void forEachSequenceEvent(const LV2_Atom_Sequence* sequence, uint32_t sequenceType,
                                     uint32_t frameTimeUnit, Visit&& visit) {
    if (!sequence || sequence->atom.type != sequenceType) return;
    const uint32_t size = sequence->atom.size;
    if (size < sizeof(LV2_Atom_Sequence_Body)) return;
    if (sequence->body.unit != 0 && sequence->body.unit != frameTimeUnit) return;
    const auto* body = reinterpret_cast<const uint8_t*>(&sequence->body);
    uint64_t offset = sizeof(LV2_Atom_Sequence_Body);
    while (offset + sizeof(LV2_Atom_Event) <= size) {
        const auto* event = reinterpret_cast<const LV2_Atom_Event*>(body + offset);
        if (event->body.size > size - offset - sizeof(LV2_Atom_Event)) return;
        visit(event->time.frames, event->body);
        offset += paddedAtomSize(uint32_t(sizeof(LV2_Atom_Event)) + event->body.size);
    }
}

// Calls visit(key, value) for each property of an object atom.
template <typename Visit>
TONVARO_RT void forEachObjectProperty(const LV2_Atom& object, Visit&& visit) {
    const uint32_t size = object.size;
    if (size < sizeof(LV2_Atom_Object_Body)) return;
    const auto* body = reinterpret_cast<const uint8_t*>(&object + 1);
    uint64_t offset = sizeof(LV2_Atom_Object_Body);
    while (offset + sizeof(LV2_Atom_Property_Body) <= size) {
        const auto* property = reinterpret_cast<const LV2_Atom_Property_Body*>(body + offset);
        if (property->value.size > size - offset - sizeof(LV2_Atom_Property_Body)) return;
        visit(property->key, property->value);
        offset += paddedAtomSize(uint32_t(sizeof(LV2_Atom_Property_Body)) + property->value.size);
    }
}

// The object's type (its otype), when the atom is large enough to hold one.
TONVARO_RT inline uint32_t objectType(const LV2_Atom& object) {
    if (object.size < sizeof(LV2_Atom_Object_Body)) return 0;
    return reinterpret_cast<const LV2_Atom_Object_Body*>(&object + 1)->otype;
}

}  // namespace tonvaro::lv2
