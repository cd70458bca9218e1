#include "engine/store/SongList.h"

namespace tonvaro {

namespace {

plist::Array* positionsOf(plist::Dictionary& song) {
    auto list = song.find("LIST");
    return list == song.end() ? nullptr : list->second.array();
}

const plist::Array* positionsOf(const plist::Dictionary& song) {
    auto list = song.find("LIST");
    return list == song.end() ? nullptr : list->second.array();
}

}  // namespace

SongList& Songs() {
    static SongList list;
    return list;
}

const plist::Dictionary* SongList::songLocked(int index) const {
    if (index < 0 || std::size_t(index) >= songs_.size()) return nullptr;
    return songs_[std::size_t(index)].dictionary();
}

plist::Dictionary* SongList::songLocked(int index) {
    if (index < 0 || std::size_t(index) >= songs_.size()) return nullptr;
    return songs_[std::size_t(index)].dictionary();
}

std::size_t SongList::size() const {
    std::lock_guard lock(mutex_);
    return songs_.size();
}

void SongList::assign(plist::Array songs) {
    std::lock_guard lock(mutex_);
    songs_ = std::move(songs);
}

plist::Array SongList::all() const {
    std::lock_guard lock(mutex_);
    return songs_;
}

std::optional<plist::Dictionary> SongList::song(int index) const {
    std::lock_guard lock(mutex_);
    const plist::Dictionary* song = songLocked(index);
    if (!song) return std::nullopt;
    return *song;
}

bool SongList::replaceSong(int index, plist::Dictionary song) {
    std::lock_guard lock(mutex_);
    if (!songLocked(index)) return false;
    songs_[std::size_t(index)] = plist::Value(std::move(song));
    return true;
}

std::optional<int> SongList::positionCount(int songIndex) const {
    std::lock_guard lock(mutex_);
    const plist::Dictionary* song = songLocked(songIndex);
    if (!song) return std::nullopt;
    const plist::Array* positions = positionsOf(*song);
    return positions ? int(positions->size()) : 0;
}

std::optional<plist::Dictionary> SongList::position(int songIndex, int position) const {
    std::lock_guard lock(mutex_);
    const plist::Dictionary* song = songLocked(songIndex);
    const plist::Array* positions = song ? positionsOf(*song) : nullptr;
    if (!positions || position < 0 || std::size_t(position) >= positions->size()) return std::nullopt;
    const plist::Dictionary* entry = (*positions)[std::size_t(position)].dictionary();
    if (!entry) return std::nullopt;
    return *entry;
}

bool SongList::replacePosition(int songIndex, int position, plist::Dictionary entry) {
    std::lock_guard lock(mutex_);
    plist::Dictionary* song = songLocked(songIndex);
    plist::Array* positions = song ? positionsOf(*song) : nullptr;
    if (!positions || position < 0 || std::size_t(position) >= positions->size()) return false;
    (*positions)[std::size_t(position)] = plist::Value(std::move(entry));
    return true;
}

bool SongList::setSongValue(int songIndex, const std::string& key, plist::Value value) {
    std::lock_guard lock(mutex_);
    plist::Dictionary* song = songLocked(songIndex);
    if (!song) return false;
    (*song)[key] = std::move(value);
    return true;
}

}  // namespace tonvaro
