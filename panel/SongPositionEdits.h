#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/plist/Value.h"

namespace tonvaro {

// The edits of a song's position list that the song editor makes, on a copy
// of the song's dictionary: positions added, inserted, replaced and removed,
// and the data knob's edits of one position. Every edit marks the copy as
// changed ("CHG"); a position outside the list changes nothing.

// The stored length of a user pattern in bars ("XPLN"), 1 when it has none,
// held to 1..8.
int storedPatternBars(int32_t pattern);

// A new position for a user pattern: "#" the pattern, "M" the mutes the
// stored pattern keeps ("<part hex digit>...MUT..." keys that are not 0),
// "E" its length in bars.
plist::Dictionary songPositionForPattern(int32_t pattern);

// `position` < 0 appends; otherwise `insert` puts the entry before that
// index, or replaces the entry there (replacing at the list's length
// appends). None for an index beyond the list.
std::optional<plist::Dictionary> songWithPosition(const plist::Dictionary& song, const plist::Dictionary& entry,
                                                  int position, bool insert);
std::optional<plist::Dictionary> songWithoutPosition(const plist::Dictionary& song, int position);

// Whether another song of `songs` plays one of the patterns ("#") of song
// `song`; false for a song outside the list.
bool songPatternsSharedWithOtherSongs(const plist::Array& songs, int song);

// What the song editor's buttons let the data knob edit.
enum class SongPositionEdit { None = 0, Place = 1, EndBar = 2, StartBar = 3 };

// The song after one knob turn on position `position`: Place moves it one
// place towards the turn (swapping with its neighbour); EndBar moves "E" by
// whole pattern lengths (single bars when `fine`), 1..32 and at least one
// pattern length; StartBar moves "S" (1 when absent) within the pattern's
// bars. None when nothing changes. `position` and `value` give the moved
// place, or the new bar.
struct EditedSong {
    plist::Dictionary song;
    int position = 0;
    int value = 0;
};
inline constexpr int kMaxSongEndBar = 32;
std::optional<EditedSong> editedSongPosition(const plist::Dictionary& song, int position, SongPositionEdit field,
                                             int detents, bool fine,
                                             const std::function<int(int32_t pattern)>& patternBars);

}  // namespace tonvaro
