#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/plist/Value.h"

namespace tonvaro {

// The process-wide song list: one dictionary per song, filled by the app
// (empty in the plug-in, where every song position reads as empty). A song
// holds "LIST" (its positions, each a dictionary with "#" the pattern code,
// "S" and "E" the starting and ending bar, "M" the 16-bit mute mask and "A"
// the song automation), "GTMP" (non-zero: the song's own tempo applies) and
// "BPM" (that tempo).
//
// Readers get copies or visit a song in place; writers replace whole songs
// or positions. The main thread edits and saves; a loader on another thread
// (an offline export, or the render thread without a front panel) reads.
//
// The songs are kept copy-on-write: every change builds a new array under a
// writers' mutex and publishes it through one atomic pointer. A reader
// announces the array it reads in a reader slot (a hazard pointer), and a
// replaced array is freed only once no slot names it, so readers never lock,
// wait or allocate, and the render thread can read song positions.
class SongList {
public:
    SongList();
    ~SongList();
    SongList(const SongList&) = delete;
    SongList& operator=(const SongList&) = delete;

    std::size_t size() const;
    void assign(plist::Array songs);
    plist::Array all() const;

    // A copy of song `index`, or none when there is no such song dictionary.
    std::optional<plist::Dictionary> song(int index) const;
    // Replaces song `index`; false when there is no such song.
    bool replaceSong(int index, plist::Dictionary song);

    // Calls `visit` with song `index` in place (null when there is no such
    // song dictionary) and gives back what it returns. Copies, locks and
    // allocates nothing: usable on the render thread. The song stays intact
    // while `visit` runs, even if the list is changed meanwhile.
    template <typename Visit>
    decltype(auto) visitSong(int index, Visit&& visit) const {
        Reader reader(*this);
        return visit(songIn(reader.songs(), index));
    }

    // The number of positions in the song's "LIST"; none when the song
    // does not exist (a song without "LIST" has 0).
    std::optional<int> positionCount(int songIndex) const;
    // A copy of one position's dictionary, or none.
    std::optional<plist::Dictionary> position(int songIndex, int position) const;
    // Replaces one position's dictionary; false when it does not exist.
    bool replacePosition(int songIndex, int position, plist::Dictionary entry);
    // Edits one position's dictionary under the writers' mutex, so that no
    // other writer's change in between is lost; false when it does not
    // exist.
    bool editPosition(int songIndex, int position, const std::function<void(plist::Dictionary&)>& edit);
    // Sets one key of a song's dictionary (for example the changed mark
    // "CHG"); false when there is no such song.
    bool setSongValue(int songIndex, const std::string& key, plist::Value value);
    // Removes one key of a song's dictionary; false when there is no such song.
    bool removeSongValue(int songIndex, const std::string& key);

private:
    // A hold on the current array for one read: claims a free reader slot
    // and publishes the array in it until destroyed.
    class Reader {
    public:
        explicit Reader(const SongList& list);
        ~Reader();
        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;
        const plist::Array& songs() const { return *songs_; }

    private:
        std::atomic<const plist::Array*>& slot_;
        const plist::Array* songs_;
    };

    static const plist::Dictionary* songIn(const plist::Array& songs, int index);
    std::atomic<const plist::Array*>& claimSlot() const;
    // Copies the array, lets `edit` change the copy and publishes it when
    // `edit` returns true.
    bool change(const std::function<bool(plist::Array&)>& edit);
    // Makes `songs` the current array and frees the replaced arrays no
    // reader holds any more. Under writeMutex_.
    void publish(std::unique_ptr<plist::Array> songs);
    void freeUnreadArrays();

    // Readers at one time: the render thread, export threads and the main
    // thread, with room to spare; a further reader waits for a free slot.
    static constexpr std::size_t kReaderSlots = 16;

    std::atomic<const plist::Array*> current_;
    mutable std::array<std::atomic<const plist::Array*>, kReaderSlots> readerSlots_{};
    std::mutex writeMutex_;                       // writers only, never the render thread
    std::vector<const plist::Array*> retired_;    // replaced arrays, under writeMutex_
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
