// Song automation in the song list: each song position keeps its tracks
// under "A", an array of {"P": parameter code, "D": the steps as
// little-endian 16-bit values}.
#include <atomic>
#include <climits>
#include <span>

#include "engine/core/QBDSP.h"
#include "engine/render/QBATM.h"
#include "engine/store/SongList.h"

namespace tonvaro {

std::atomic<bool> songAutomationSaving{false};

namespace {

// The used tracks that hold steps, each at its full length.
plist::Array storedTracks(const QBATM& automation) {
    plist::Array tracks;
    int32_t index = 0, code = 0;
    std::span<const uint16_t> steps;
    while (automation.exportTrack(code, steps, index)) {
        if (steps.empty()) continue;
        tracks.emplace_back(plist::Dictionary{{"P", code}, {"D", QBATM::stepsToBytes(steps)}});
    }
    return tracks;
}

void loadStoredTrack(const plist::Value& stored, QBATM& automation) {
    const plist::Dictionary* track = stored.dictionary();
    if (!track || track->contains("Z")) return;
    const plist::Value* code = stored.find("P");
    const plist::Value* steps = stored.find("D");
    const std::optional<int64_t> number = code ? code->integer() : std::nullopt;
    if (!number || *number <= 0 || *number > INT32_MAX || !steps || !steps->data()) return;
    automation.loadTrackFromBytes(int32_t(*number), *steps->data());
}

}  // namespace

void QBDSP::saveSongAutomation(const QBATM& automation) {
    if (automation.songIndex < 0) return;
    plist::Array tracks = storedTracks(automation);
    Songs().editPosition(automation.songIndex, automation.songEntry, [&tracks](plist::Dictionary& entry) {
        if (tracks.empty()) {
            entry.erase("A");
        } else {
            entry["A"] = plist::Value(std::move(tracks));
        }
    });
}

void QBDSP::loadSongAutomation(int32_t song, int32_t position, QBATM& automation) {
    automation.clear();
    automation.songIndex = song;
    automation.songEntry = position;
    // Read in place: the render thread loads song positions too.
    Songs().visitSong(song, [&](const plist::Dictionary* stored) {
        const plist::Dictionary* entry = stored ? songs::position(*stored, position) : nullptr;
        const auto tracks = entry ? entry->find("A") : plist::Dictionary::const_iterator{};
        if (!entry || tracks == entry->end() || !tracks->second.array()) return;
        for (const plist::Value& track : *tracks->second.array()) loadStoredTrack(track, automation);
    });
}

void QBDSP::saveHandedOverSongAutomation() {
    saveSongAutomation(*AutomatorForSongSave);
    songAutomationSaving.store(false, std::memory_order_release);
}

}  // namespace tonvaro
