#include "panel/ChordsFile.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "platform/files/Resources.h"

namespace tonvaro {

namespace {

constexpr size_t kShortestFile = 10;
constexpr size_t kTagAndLength = 8;
constexpr size_t kEventSize = 4;
constexpr uint8_t kPauseTicks = 9;
constexpr uint8_t kNoteOn = 0x90, kNoteOff = 0x80, kMeta = 0xFF, kEndOfTrack = 0x2F;
constexpr int kGroups = int(std::extent_v<PadChordTable, 0>);
constexpr int kRows = int(std::extent_v<PadChordTable, 1>);
constexpr int kEntries = int(std::extent_v<PadChordTable, 2>);
constexpr int kVoices = int(std::extent_v<PadChordTable, 3>);

// Where the events begin: behind the first "MTrk" that starts before the
// file's last 10 bytes and its chunk length.
std::optional<size_t> firstEvent(std::span<const uint8_t> bytes) {
    if (bytes.size() <= kShortestFile) return std::nullopt;
    const size_t searchEnd = bytes.size() - kShortestFile;
    for (size_t p = 0; p < searchEnd; ++p)
        if (std::memcmp(bytes.data() + p, "MTrk", 4) == 0) return p + kTagAndLength;
    return std::nullopt;
}

// Walks the table entry by entry as the note-ons fill it.
class ChordTableFiller {
public:
    explicit ChordTableFiller(PadChordTable& table) : table_(table) {}

    bool hasBaseNote() const { return baseNote_ >= 0; }

    // Sets the unfilled voices of the current entry empty and moves to the
    // next entry; false when the last entry of the last group was closed.
    bool closeEntry() {
        for (int v = voice_; v < kVoices; ++v) table_[group_][row_][entry_][v] = kEmptyChordVoice;
        voice_ = 0;
        if (entry_ + 1 < kEntries) {
            ++entry_;
        } else if (row_ + 1 < kRows) {
            entry_ = 0;
            ++row_;
        } else if (group_ + 1 < kGroups) {
            ++group_;
            row_ = entry_ = 0;
            baseNote_ = kNoBaseNote;
        } else {
            return false;
        }
        return true;
    }

    // Adds a note to the current entry; false when it holds four already.
    bool addNote(uint8_t note) {
        if (voice_ == kVoices) return false;
        if (!hasBaseNote()) baseNote_ = note;
        table_[group_][row_][entry_][voice_++] = int16_t(int(note) - baseNote_);
        return true;
    }

private:
    PadChordTable& table_;
    int group_ = 0, row_ = 0, entry_ = 0, voice_ = 0;
    // The first note of the scale group, which the others are relative to;
    // a plain sentinel rather than an optional, which g++ misreads as unset.
    static constexpr int kNoBaseNote = -1;
    int baseNote_ = kNoBaseNote;
};

}  // namespace

bool loadChordsFile(PadChordTable& table, std::span<const uint8_t> bytes) {
    const auto start = firstEvent(bytes);
    if (!start) return false;
    ChordTableFiller filler(table);
    for (size_t pos = *start; bytes.size() - pos >= kEventSize;) {
        const uint8_t delta = bytes[pos], status = bytes[pos + 1], data1 = bytes[pos + 2], data2 = bytes[pos + 3];
        if (delta >= kPauseTicks && filler.hasBaseNote() && !filler.closeEntry()) break;
        if (status == kNoteOff) {
            pos += kEventSize;
        } else if (status == kNoteOn) {
            if (!filler.addNote(data1)) break;
            pos += kEventSize;
        } else if (status == kMeta && data1 != kEndOfTrack) {
            pos += kEventSize + data2;
            if (pos > bytes.size()) break;
        } else {
            break;
        }
    }
    return true;
}

bool loadChordsFile(PadChordTable& table, const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return false;
    return loadChordsFile(table, std::span<const uint8_t>(bytes));
}

bool loadChordsFile(QBDSP& engine) {
    const auto file = files::resourcePath("Chords", "mid");
    return file && loadChordsFile(engine.padChordScales, *file);
}

}  // namespace tonvaro
