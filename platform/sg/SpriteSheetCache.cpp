#include "platform/sg/SpriteSheetCache.h"

#include <algorithm>

namespace tonvaro::sg {

SpriteSheetCache::SpriteSheetCache(std::filesystem::path folder, double scaleFactor)
    : folder_(std::move(folder)), scaleFactor_(scaleFactor) {}

bool SpriteSheetCache::addSheet(std::string_view name, std::string* error) {
    std::string base(name.substr(0, name.find('.')));
    auto path = SpriteSheet::pathFor(folder_, base, scaleFactor_);
    auto existing = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.baseName == base; });
    if (existing != entries_.end()) {
        if (path && existing->sheet.path() == *path) return true;
        entries_.erase(existing);
    }
    if (!path) {
        if (error) *error = base + ": no sheet file in " + folder_.string();
        return false;
    }
    auto sheet = SpriteSheet::load(*path, error);
    if (!sheet) return false;
    entries_.push_back({std::move(base), std::move(*sheet)});
    return true;
}

std::optional<SpriteFrame> SpriteSheetCache::frame(std::string_view name) const {
    for (const Entry& entry : entries_)
        if (const SpriteFrame* frame = entry.sheet.frame(name)) return *frame;
    return std::nullopt;
}

}  // namespace tonvaro::sg
