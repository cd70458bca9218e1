#include "engine/store/TAVPreset.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace tonvaro {

TAVPreset::TAVPreset() : items_(kInitialCapacity) {}

TAVItem* TAVPreset::find(std::string_view key) {
    for (TAVItem& item : items())
        if (item.keyView() == key) return &item;
    return nullptr;
}

const TAVItem* TAVPreset::find(std::string_view key) const { return const_cast<TAVPreset*>(this)->find(key); }

TAVItem* TAVPreset::next(int32_t& index) {
    if (index < 0 || index >= count_) return nullptr;
    return &items_[std::size_t(index++)];
}

TAVItem* TAVPreset::add(std::string_view key) {
    if (!TAVItem::isValidKey(key)) return nullptr;
    if (count_ == max_count() && !growTo(count_ + 1)) return nullptr;
    TAVItem& item = items_[std::size_t(count_++)];
    std::memset(item.key, 0, sizeof item.key);
    std::memcpy(item.key, key.data(), key.size());
    return &item;
}

void TAVPreset::clear() {
    if (max_count() == kInitialCapacity) {
        std::fill(items_.begin(), items_.end(), TAVItem{});  // no reallocation for the common size
    } else {
        std::vector<TAVItem>(kInitialCapacity).swap(items_);
    }
    count_ = 0;
}

bool TAVPreset::copyFrom(const TAVPreset& source) {
    if (&source == this) return true;
    if (!growTo(source.count_)) return false;
    std::copy(source.items_.begin(), source.items_.begin() + source.count_, items_.begin());
    count_ = source.count_;
    return true;
}

bool TAVPreset::growTo(int32_t needed) {
    int32_t capacity = max_count();
    while (capacity < needed) capacity *= 2;
    if (capacity == max_count()) return true;
    if (capacity > kMaxCapacity) return false;
    try {
        items_.resize(std::size_t(capacity));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace tonvaro
