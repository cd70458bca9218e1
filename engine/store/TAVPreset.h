#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/store/TAVItem.h"

namespace tonvaro {

// One stored pattern: a list of items in the order they were added. The
// array grows by doubling and returns to 50 zeroed items when cleared; items
// beyond count() are unused.
class TAVPreset {
public:
    static constexpr int32_t kInitialCapacity = 50;
    // Far above the ~2100 keys a pattern can hold; keeps a hostile file from
    // growing one preset without bound.
    static constexpr int32_t kMaxCapacity = kInitialCapacity << 10;

    TAVPreset();

    int32_t count() const { return count_; }
    int32_t max_count() const { return int32_t(items_.size()); }
    std::span<TAVItem> items() { return {items_.data(), std::size_t(count_)}; }
    std::span<const TAVItem> items() const { return {items_.data(), std::size_t(count_)}; }

    // The first item in use with this key, or null.
    TAVItem* find(std::string_view key);
    const TAVItem* find(std::string_view key) const;
    // The item at `index`, moving the index on; null (index unchanged) once
    // the index is past the items in use or negative.
    TAVItem* next(int32_t& index);
    // Appends an item with this key, growing the array when it is full. Its
    // value fields keep what the slot held. Null, with nothing changed, for an
    // invalid key or when the array cannot grow.
    TAVItem* add(std::string_view key);
    // Releases every string and data and returns to 50 zeroed items.
    void clear();
    // Makes this preset hold the items of `source` (sharing their strings and
    // data). False, with the items unchanged, when the array cannot grow.
    bool copyFrom(const TAVPreset& source);

private:
    // Doubles the capacity until it reaches `needed`, zeroing the new items.
    bool growTo(int32_t needed);

    std::vector<TAVItem> items_;
    int32_t count_ = 0;
};

}  // namespace tonvaro
