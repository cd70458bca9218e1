#include "engine/store/SongList.h"

#include <algorithm>
#include <cmath>
#include <memory>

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

namespace {

// Marks a reader slot taken before its array is known.
const plist::Array kClaimingSlot;

}  // namespace

SongList::SongList() : current_(new plist::Array) {}

SongList::~SongList() {
    delete current_.load();
    for (const plist::Array* songs : retired_) delete songs;
}

std::atomic<const plist::Array*>& SongList::claimSlot() const {
    for (;;) {
        for (auto& slot : readerSlots_) {
            const plist::Array* free = nullptr;
            if (slot.compare_exchange_strong(free, &kClaimingSlot, std::memory_order_acquire)) return slot;
        }
    }
}

// The announcement is checked against the current array again: once a
// writer has swapped the array, it sees the announcement before it frees.
SongList::Reader::Reader(const SongList& list) : slot_(list.claimSlot()), songs_(list.current_.load()) {
    for (;;) {
        slot_.store(songs_);
        const plist::Array* now = list.current_.load();
        if (now == songs_) break;
        songs_ = now;
    }
}

SongList::Reader::~Reader() { slot_.store(nullptr, std::memory_order_release); }

const plist::Dictionary* SongList::songIn(const plist::Array& songs, int index) {
    if (index < 0 || std::size_t(index) >= songs.size()) return nullptr;
    return songs[std::size_t(index)].dictionary();
}

bool SongList::change(const std::function<bool(plist::Array&)>& edit) {
    std::lock_guard lock(writeMutex_);
    auto fresh = std::make_unique<plist::Array>(*current_.load());
    if (!edit(*fresh)) return false;
    publish(std::move(fresh));
    return true;
}

void SongList::publish(std::unique_ptr<plist::Array> songs) {
    retired_.push_back(current_.exchange(songs.release()));
    freeUnreadArrays();
}

void SongList::freeUnreadArrays() {
    std::erase_if(retired_, [this](const plist::Array* songs) {
        for (const auto& slot : readerSlots_)
            if (slot.load() == songs) return false;
        delete songs;
        return true;
    });
}

std::size_t SongList::size() const {
    Reader reader(*this);
    return reader.songs().size();
}

void SongList::assign(plist::Array songs) {
    std::lock_guard lock(writeMutex_);
    publish(std::make_unique<plist::Array>(std::move(songs)));
}

plist::Array SongList::all() const {
    Reader reader(*this);
    return reader.songs();
}

std::optional<plist::Dictionary> SongList::song(int index) const {
    return visitSong(index, [](const plist::Dictionary* song) -> std::optional<plist::Dictionary> {
        if (!song) return std::nullopt;
        return *song;
    });
}

bool SongList::replaceSong(int index, plist::Dictionary song) {
    return change([&](plist::Array& list) {
        if (!songIn(list, index)) return false;
        list[std::size_t(index)] = plist::Value(std::move(song));
        return true;
    });
}

std::optional<int> SongList::positionCount(int songIndex) const {
    return visitSong(songIndex, [](const plist::Dictionary* song) -> std::optional<int> {
        if (!song) return std::nullopt;
        return songs::positionCount(*song);
    });
}

std::optional<plist::Dictionary> SongList::position(int songIndex, int position) const {
    return visitSong(songIndex, [position](const plist::Dictionary* song) -> std::optional<plist::Dictionary> {
        const plist::Dictionary* entry = song ? songs::position(*song, position) : nullptr;
        if (!entry) return std::nullopt;
        return *entry;
    });
}

namespace {

plist::Dictionary* editableSong(plist::Array& list, int index) {
    if (index < 0 || std::size_t(index) >= list.size()) return nullptr;
    return list[std::size_t(index)].dictionary();
}

// One position's value inside a song of an array being changed.
plist::Value* editablePositionValue(plist::Array& list, int songIndex, int position) {
    plist::Dictionary* song = editableSong(list, songIndex);
    plist::Array* positions = song ? positionsOf(*song) : nullptr;
    if (!positions || position < 0 || std::size_t(position) >= positions->size()) return nullptr;
    return &(*positions)[std::size_t(position)];
}

plist::Dictionary* editablePosition(plist::Array& list, int songIndex, int position) {
    plist::Value* entry = editablePositionValue(list, songIndex, position);
    return entry ? entry->dictionary() : nullptr;
}

}  // namespace

bool SongList::replacePosition(int songIndex, int position, plist::Dictionary entry) {
    return change([&](plist::Array& list) {
        plist::Value* stored = editablePositionValue(list, songIndex, position);
        if (!stored) return false;
        *stored = plist::Value(std::move(entry));
        return true;
    });
}

bool SongList::editPosition(int songIndex, int position,
                            const std::function<void(plist::Dictionary&)>& edit) {
    return change([&](plist::Array& list) {
        plist::Dictionary* entry = editablePosition(list, songIndex, position);
        if (!entry) return false;
        edit(*entry);
        return true;
    });
}

bool SongList::setSongValue(int songIndex, const std::string& key, plist::Value value) {
    return change([&](plist::Array& list) {
        plist::Dictionary* song = editableSong(list, songIndex);
        if (!song) return false;
        (*song)[key] = std::move(value);
        return true;
    });
}

bool SongList::removeSongValue(int songIndex, const std::string& key) {
    return change([&](plist::Array& list) {
        plist::Dictionary* song = editableSong(list, songIndex);
        if (!song) return false;
        song->erase(key);
        return true;
    });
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
