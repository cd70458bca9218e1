/*
 * Edits a song's position list on copies, so the caller's song stays as it was. An edit looks up
 * the "LIST" array, checks the index, changes a copy of the array and lets withPositions put it
 * into a copy of the song; an empty result means there is nothing to save. New entries take their
 * mutes and length from the pattern store, and the last function compares pattern numbers between
 * songs.
 */
#include "panel/SongPositionEdits.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "engine/store/TAVPresetManager.h"

namespace tonvaro {

namespace {

using plist::Array;
using plist::Dictionary;

// Null both for a missing key and for a value that is no array, so callers handle the two cases
// alike.
const Array* positionsOf(const Dictionary& song) {
    const auto it = song.find("LIST");
    return it == song.end() ? nullptr : it->second.array();
}

// A fraction is cut off towards zero; a value that is no number gives the fallback, just like a
// missing key.
int64_t entryInteger(const Dictionary& entry, const char* key, int64_t fallback) {
    const auto it = entry.find(key);
    if (it == entry.end()) return fallback;
    if (const auto number = it->second.number()) return int64_t(*number);
    return fallback;
}

// The song is taken by value: this parameter is the copy that gets changed.
Dictionary withPositions(Dictionary song, Array positions) {
    song["LIST"] = std::move(positions);
    song["CHG"] = true;
    return song;
}

// Knows upper-case letters only; the caller converts the character first.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

int storedPatternBars(int32_t pattern) {
    const TAVItem* item = QBPatterns ? QBPatterns->itemForKey(pattern, "XPLN") : nullptr;
    if (!item) return 1;
    // Float items keep their number in another member, so the type decides which one to read.
    const int bars = item->type == TAVItem::kFloat ? int(item->floatValue) : int(item->intValue);
    return std::clamp(bars, 1, 8);
}

plist::Dictionary songPositionForPattern(int32_t pattern) {
    uint16_t mutes = 0;
    if (QBPatterns) {
        for (const auto& [key, value] : QBPatterns->exportPreset(pattern)) {
            if (key.find("MUT") == std::string::npos || key.empty()) continue;
            // The key's first character is the part: "A" gives 10, so a non-zero value sets bit
            // 10, 0x400. A key starting with another letter gives -1 and is skipped.
            const int part = hexDigit(char(std::toupper(static_cast<unsigned char>(key[0]))));
            const auto number = value.number();
            if (part >= 0 && number && int64_t(*number) != 0) mutes |= uint16_t(1u << part);
        }
    }
    return {{"#", int64_t(pattern)}, {"M", int64_t(mutes)}, {"E", int64_t(storedPatternBars(pattern))}};
}

std::optional<plist::Dictionary> songWithPosition(const Dictionary& song, const Dictionary& entry, int position,
                                                  bool insert) {
    const Array* stored = positionsOf(song);
    Array positions = stored ? *stored : Array{};
    const int count = int(positions.size());
    // With 3 positions, replacing at 3 appends here and inserting at 3 does the same through
    // insert() below; 4 is refused either way.
    if (position < 0 || (!insert && position == count)) {
        positions.push_back(entry);
    } else if (position > count) {
        return std::nullopt;
    } else if (insert) {
        positions.insert(positions.begin() + position, entry);
    } else {
        positions[size_t(position)] = entry;
    }
    return withPositions(song, std::move(positions));
}

std::optional<plist::Dictionary> songWithoutPosition(const Dictionary& song, int position) {
    const Array* stored = positionsOf(song);
    if (!stored || position < 0 || position >= int(stored->size())) return std::nullopt;
    Array positions = *stored;
    positions.erase(positions.begin() + position);
    return withPositions(song, std::move(positions));
}

std::optional<EditedSong> editedSongPosition(const Dictionary& song, int position, SongPositionEdit field,
                                             int detents, bool fine,
                                             const std::function<int(int32_t pattern)>& patternBars) {
    const Array* stored = positionsOf(song);
    if (!stored || position < 0 || position >= int(stored->size())) return std::nullopt;
    const Dictionary* entry = (*stored)[size_t(position)].dictionary();
    if (!entry) return std::nullopt;
    const int last = int(stored->size()) - 1;
    // At least 1, because it is a divisor for the end bar and the upper limit of the start bar's
    // clamp.
    const int bars = std::max(1, patternBars(int32_t(entryInteger(*entry, "#", 0))));
    Array positions = *stored;
    EditedSong edited;
    switch (field) {
    case SongPositionEdit::Place: {
        // One place per call, whatever the size of the turn.
        const int target = std::clamp(detents < 1 ? position - 1 : position + 1, 0, last);
        // At either end of the list the clamp gives back the same place, so turning further
        // changes nothing.
        if (target == position) return std::nullopt;
        std::swap(positions[size_t(position)], positions[size_t(target)]);
        edited.position = edited.value = target;
        break;
    }
    case SongPositionEdit::EndBar: {
        const int end = int(entryInteger(*entry, "E", 0));
        // Coarse turns land on multiples of the pattern length: with end 6 and 4 bars, one detent
        // up gives (1 + 1) * 4 = 8, while a fine one gives 7. One detent down gives 0, which is
        // raised to 4.
        const int moved = fine ? std::max(end + detents, 1) : std::max((detents + end / bars) * bars, bars);
        // The cap wins over the multiple: end 30 with 5 bars would go to 35 and stops at 32.
        edited.value = std::min(moved, kMaxSongEndBar);
        if (edited.value == end) return std::nullopt;
        (*positions[size_t(position)].dictionary())["E"] = int64_t(edited.value);
        edited.position = position;
        break;
    }
    case SongPositionEdit::StartBar: {
        const int start = int(entryInteger(*entry, "S", 1));
        edited.value = std::clamp(start + detents, 1, bars);
        // An entry without "S" counts as 1, so turning it down returns here and the key is not
        // added.
        if (edited.value == start) return std::nullopt;
        (*positions[size_t(position)].dictionary())["S"] = int64_t(edited.value);
        edited.position = position;
        break;
    }
    case SongPositionEdit::None: return std::nullopt;
    }
    edited.song = withPositions(song, std::move(positions));
    return edited;
}

namespace {

// An entry without a pattern number yields -1, which the caller leaves out, so two such entries do
// not count as a shared pattern.
std::vector<int64_t> patternsOfSong(const plist::Value& song) {
    std::vector<int64_t> patterns;
    const Dictionary* record = song.dictionary();
    const Array* positions = record ? positionsOf(*record) : nullptr;
    if (!positions) return patterns;
    for (const plist::Value& position : *positions)
        if (const Dictionary* entry = position.dictionary()) patterns.push_back(entryInteger(*entry, "#", -1));
    return patterns;
}

}  // namespace

bool songPatternsSharedWithOtherSongs(const Array& songs, int song) {
    if (song < 0 || song >= int(songs.size())) return false;
    const std::vector<int64_t> own = patternsOfSong(songs[size_t(song)]);
    for (size_t other = 0; other < songs.size(); ++other) {
        if (int(other) == song) continue;
        for (int64_t pattern : patternsOfSong(songs[other]))
            if (pattern >= 0 && std::find(own.begin(), own.end(), pattern) != own.end()) return true;
    }
    return false;
}

}  // namespace tonvaro
