#include "engine/store/SongList.h"

#include <algorithm>
#include <cmath>

#include "engine/store/PatternCodes.h"
#include "engine/store/TAVPresetManager.h"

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

bool SongList::editPosition(int songIndex, int position,
                            const std::function<void(plist::Dictionary&)>& edit) {
    std::lock_guard lock(mutex_);
    plist::Dictionary* song = songLocked(songIndex);
    plist::Array* positions = song ? positionsOf(*song) : nullptr;
    if (!positions || position < 0 || std::size_t(position) >= positions->size()) return false;
    plist::Dictionary* entry = (*positions)[std::size_t(position)].dictionary();
    if (!entry) return false;
    edit(*entry);
    return true;
}

bool SongList::setSongValue(int songIndex, const std::string& key, plist::Value value) {
    std::lock_guard lock(mutex_);
    plist::Dictionary* song = songLocked(songIndex);
    if (!song) return false;
    (*song)[key] = std::move(value);
    return true;
}

bool SongList::removeSongValue(int songIndex, const std::string& key) {
    std::lock_guard lock(mutex_);
    plist::Dictionary* song = songLocked(songIndex);
    if (!song) return false;
    song->erase(key);
    return true;
}

namespace songs {

namespace {

constexpr float kLowestTempo = 20.0f, kHighestTempo = 999.0f;  // the range of "Pattern BPM"

// A number (booleans count as 0 and 1), or none.
std::optional<double> numberAt(const plist::Dictionary& dictionary, const char* key) {
    auto found = dictionary.find(key);
    if (found == dictionary.end()) return std::nullopt;
    if (auto flag = found->second.boolean()) return *flag ? 1.0 : 0.0;
    return found->second.number();
}

}  // namespace

int positionCount(const plist::Dictionary& song) {
    const plist::Array* positions = positionsOf(song);
    return positions ? int(positions->size()) : 0;
}

const plist::Dictionary* position(const plist::Dictionary& song, int position) {
    const plist::Array* positions = positionsOf(song);
    if (!positions || position < 0 || std::size_t(position) >= positions->size()) return nullptr;
    return (*positions)[std::size_t(position)].dictionary();
}

float ownTempo(const plist::Dictionary& song) {
    const std::optional<double> own = numberAt(song, "GTMP");
    const std::optional<double> bpm = numberAt(song, "BPM");
    if (!own || *own == 0 || !bpm || !std::isfinite(*bpm)) return 0;
    return std::clamp(float(*bpm), kLowestTempo, kHighestTempo);
}

SongPositionFields readPosition(const plist::Dictionary& entry) {
    SongPositionFields fields;
    const std::optional<double> code = numberAt(entry, "#");
    if (code && std::abs(*code) < 1e9) {
        const auto pattern = int32_t(*code);
        const bool named = !patterncodes::isSongPosition(pattern) &&
                           (pattern == patterncodes::kOwnSlot || TAVPresetManager::isValidCode(pattern));
        if (named) fields.pattern = pattern;
    }
    const std::optional<double> start = numberAt(entry, "S");
    if (start && *start >= 1) fields.startBar = int32_t(std::min(*start, double(kMaxSongBar)));
    const std::optional<double> end = numberAt(entry, "E");
    fields.endBar = end && *end >= 1 ? int32_t(std::min(*end, double(kMaxSongBar))) : fields.startBar - 1;
    const std::optional<double> mutes = numberAt(entry, "M");
    if (mutes && *mutes >= 0 && *mutes < 65536) fields.mutes = uint16_t(*mutes);
    return fields;
}

}  // namespace songs

}  // namespace tonvaro
