#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

#include "platform/plist/Value.h"

namespace tonvaro {

// The process-wide song list: one dictionary per song, filled by the app
// (empty in the plug-in, where every song position reads as empty). A song
// holds "LIST" (its positions, each a dictionary with "#" the pattern code,
// "S" and "E" the starting and ending bar, "M" the 16-bit mute mask and "A"
// the song automation), "GTMP" (non-zero: the song's own tempo applies) and
// "BPM" (that tempo).
//
// Readers get copies, writers replace whole songs or positions, all under
// one mutex: the main thread edits and saves, and a loader on another thread
// (an offline export, or the render thread without a front panel) reads.
class SongList {
public:
    std::size_t size() const;
    void assign(plist::Array songs);
    plist::Array all() const;

    // A copy of song `index`, or none when there is no such song dictionary.
    std::optional<plist::Dictionary> song(int index) const;
    // Replaces song `index`; false when there is no such song.
    bool replaceSong(int index, plist::Dictionary song);

    // The number of positions in the song's "LIST"; none when the song
    // does not exist (a song without "LIST" has 0).
    std::optional<int> positionCount(int songIndex) const;
    // A copy of one position's dictionary, or none.
    std::optional<plist::Dictionary> position(int songIndex, int position) const;
    // Replaces one position's dictionary; false when it does not exist.
    bool replacePosition(int songIndex, int position, plist::Dictionary entry);
    // Edits one position's dictionary in place under the list's lock, so
    // that no other writer's change in between is lost; false when it does
    // not exist.
    bool editPosition(int songIndex, int position, const std::function<void(plist::Dictionary&)>& edit);
    // Sets one key of a song's dictionary (for example the changed mark
    // "CHG"); false when there is no such song.
    bool setSongValue(int songIndex, const std::string& key, plist::Value value);
    // Removes one key of a song's dictionary; false when there is no such song.
    bool removeSongValue(int songIndex, const std::string& key);

private:
    const plist::Dictionary* songLocked(int index) const;
    plist::Dictionary* songLocked(int index);

    mutable std::mutex mutex_;
    plist::Array songs_;
};

// The song list of this process.
SongList& Songs();

// Reading one song's dictionary (a copy from the list), defensively: a
// missing or malformed value gives the default.
namespace songs {
// The positions in the song's "LIST" (0 without one).
int positionCount(const plist::Dictionary& song);
// One position's dictionary, or null.
const plist::Dictionary* position(const plist::Dictionary& song, int position);
// The song's own tempo: "BPM" when "GTMP" is non-zero, held to the tempo
// range; 0 (the pattern's tempo applies) when "GTMP" is 0 or "BPM" is absent.
float ownTempo(const plist::Dictionary& song);
// What a position's dictionary says.
inline constexpr int32_t kMaxSongBar = 1024;
struct SongPositionFields {
    // "#": a user, factory or scratch pattern or the plug-in's own slot;
    // -999 (no pattern) for anything else.
    int32_t pattern = -999;
    int32_t startBar = 1;  // "S", 1-based; 1 when absent
    // "E"; absent, one bar before the start, which plays one whole pass of
    // the pattern from its starting bar.
    int32_t endBar = 0;
    uint16_t mutes = 0;  // "M", bit p: part p muted
};
SongPositionFields readPosition(const plist::Dictionary& entry);
}  // namespace songs

}  // namespace tonvaro
