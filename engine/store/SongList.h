#pragma once

#include <cstddef>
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
    // Sets one key of a song's dictionary (for example the changed mark
    // "CHG"); false when there is no such song.
    bool setSongValue(int songIndex, const std::string& key, plist::Value value);

private:
    const plist::Dictionary* songLocked(int index) const;
    plist::Dictionary* songLocked(int index);

    mutable std::mutex mutex_;
    plist::Array songs_;
};

// The song list of this process.
SongList& Songs();

}  // namespace tonvaro
