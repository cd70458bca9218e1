#include "engine/store/NoteDataPacking.h"

#include <algorithm>
#include <climits>

namespace tonvaro {

namespace {

constexpr int kStepsPerBar = 16;
constexpr uint8_t kFormat2Marker = 0xFF;
constexpr uint8_t kWideBit = 0x80;

enum Form : uint8_t { kRaw = 0, kSparse = 1, kMask = 2, kNothing = 3 };

// Where the two formats put the bar count and the entry count in the header.
struct Format {
    int maxBars;
    int maxSparseEntries;
    int barsShift;
    int barsMask;
    int entriesMask;
    bool barsInSparseHeader;
    bool dropTrailingBars;
};
constexpr Format kFormat1{4, 8, 5, 3, 7, true, false};
constexpr Format kFormat2{8, 32, 2, 7, 31, false, true};

uint8_t headerByte(const Format& format, Form form, int bars, int entries, ColumnWidth width) {
    int header = form;
    if (form == kSparse) header |= (entries & format.entriesMask) << 2;
    if (form != kSparse || format.barsInSparseHeader) header |= (bars - 1) << format.barsShift;
    if (width == ColumnWidth::Word) header |= kWideBit;
    return uint8_t(header);
}

// The smallest form; on a tie raw wins, then sparse over mask.
Form smallestForm(int raw, int sparse, int mask) {
    if (raw <= sparse && raw <= mask) return kRaw;
    if (raw <= sparse || sparse > mask) return kMask;
    return kSparse;
}

std::optional<plist::Data> pack(const Format& format, const ColumnValues& values, std::span<const one_note> steps,
                                ColumnWidth width, int bars, uint16_t defaultValue) {
    const int len = int(width);
    const uint16_t widthMask = width == ColumnWidth::Word ? 0xFFFF : 0xFF;
    const uint16_t def = defaultValue & widthMask;
    bars = std::clamp(bars, 1, format.maxBars);

    std::array<bool, kColumnSteps> stored{};
    int entries = 0;
    int usedBars = 0;
    for (int k = 0; k < kStepsPerBar * bars; ++k) {
        const bool counts = steps.empty() || (std::size_t(k) < steps.size() && steps[std::size_t(k)].on);
        if (!counts || (values[std::size_t(k)] & widthMask) == def) continue;
        stored[std::size_t(k)] = true;
        ++entries;
        usedBars = k / kStepsPerBar + 1;
    }
    if (entries == 0) return std::nullopt;
    if (format.dropTrailingBars) bars = usedBars;

    const int rawSize = 1 + kStepsPerBar * bars * len;
    const int sparseSize = entries <= format.maxSparseEntries ? 1 + entries * (1 + len) : INT_MAX;
    const int maskSize = 1 + 2 * bars + entries * len;
    const Form form = smallestForm(rawSize, sparseSize, maskSize);

    plist::Data out;
    out.reserve(std::size_t(std::min({rawSize, sparseSize, maskSize})));
    out.push_back(headerByte(format, form, bars, entries, width));
    auto putValue = [&](uint16_t value) {
        out.push_back(uint8_t(value & 0xFF));
        if (len == 2) out.push_back(uint8_t(value >> 8));
    };
    const int stepCount = kStepsPerBar * bars;
    if (form == kRaw) {
        for (int k = 0; k < stepCount; ++k) putValue(stored[std::size_t(k)] ? values[std::size_t(k)] : def);
    } else if (form == kSparse) {
        for (int k = 0; k < stepCount; ++k) {
            if (!stored[std::size_t(k)]) continue;
            out.push_back(uint8_t(k));
            putValue(values[std::size_t(k)]);
        }
    } else {
        for (int byte = 0; byte < 2 * bars; ++byte) {
            uint8_t bits = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (stored[std::size_t(byte * 8 + bit)]) bits |= uint8_t(1 << bit);
            out.push_back(bits);
        }
        for (int k = 0; k < stepCount; ++k)
            if (stored[std::size_t(k)]) putValue(values[std::size_t(k)]);
    }
    return out;
}

// Reads a block front to back; every read is checked against its end.
class BlockReader {
public:
    BlockReader(std::span<const uint8_t> data, std::size_t start) : data_(data), pos_(start) {}
    bool has(std::size_t bytes) const { return data_.size() - pos_ >= bytes; }
    uint8_t byte() { return data_[pos_++]; }
    uint16_t value(int len) {
        uint16_t low = byte();
        return len == 2 ? uint16_t(low | uint16_t(byte()) << 8) : low;
    }

private:
    std::span<const uint8_t> data_;
    std::size_t pos_;
};

std::optional<UnpackedColumn> unpack(const Format& format, std::span<const uint8_t> data, uint8_t fill,
                                     bool skipMarker) {
    const std::size_t start = skipMarker && !data.empty() && data[0] == kFormat2Marker ? 1 : 0;
    BlockReader reader(data, start);
    if (!reader.has(1)) return std::nullopt;
    const uint8_t header = reader.byte();

    UnpackedColumn column;
    column.width = header & kWideBit ? ColumnWidth::Word : ColumnWidth::Byte;
    const int len = int(column.width);
    column.values.fill(len == 2 ? uint16_t(fill * 0x101) : fill);
    const int bars = ((header >> format.barsShift) & format.barsMask) + 1;
    const int stepCount = kStepsPerBar * bars;

    switch (Form(header & 3)) {
        case kMask: {
            if (!reader.has(std::size_t(2 * bars))) return std::nullopt;
            std::array<uint8_t, 2 * kColumnSteps / kStepsPerBar> mask{};
            for (int byte = 0; byte < 2 * bars; ++byte) mask[std::size_t(byte)] = reader.byte();
            for (int k = 0; k < stepCount; ++k) {
                if (!(mask[std::size_t(k / 8)] & (1 << (k % 8)))) continue;
                if (!reader.has(std::size_t(len))) return std::nullopt;
                column.values[std::size_t(k)] = reader.value(len);
            }
            break;
        }
        case kSparse: {
            int entries = (header >> 2) & format.entriesMask;
            if (entries == 0) entries = format.maxSparseEntries;
            if (!reader.has(std::size_t(entries * (1 + len)))) return std::nullopt;
            for (int i = 0; i < entries; ++i) {
                const uint8_t step = reader.byte();
                if (step >= kColumnSteps) return std::nullopt;
                column.values[step] = reader.value(len);
            }
            break;
        }
        case kRaw:
            if (!reader.has(std::size_t(stepCount * len))) return std::nullopt;
            for (int k = 0; k < stepCount; ++k) column.values[std::size_t(k)] = reader.value(len);
            break;
        case kNothing: break;
    }
    return column;
}

}  // namespace

std::optional<plist::Data> packNoteData(const ColumnValues& values, std::span<const one_note> steps, ColumnWidth width,
                                        int bars, uint16_t defaultValue) {
    return pack(kFormat1, values, steps, width, bars, defaultValue);
}

std::optional<plist::Data> packNoteData2(const ColumnValues& values, std::span<const one_note> steps,
                                         ColumnWidth width, int bars, uint16_t defaultValue) {
    return pack(kFormat2, values, steps, width, bars, defaultValue);
}

std::optional<UnpackedColumn> unpackNoteData(std::span<const uint8_t> data, uint8_t fill) {
    return unpack(kFormat1, data, fill, false);
}

std::optional<UnpackedColumn> unpackNoteData2(std::span<const uint8_t> data, uint8_t fill) {
    return unpack(kFormat2, data, fill, true);
}

std::optional<plist::Data> packAutomationTrack(const ColumnValues& steps, int bars) {
    bars = std::clamp(bars, 1, kFormat2.maxBars);
    if (bars <= kFormat1.maxBars) return packNoteData(steps, {}, ColumnWidth::Word, bars, 0);
    auto packed = packNoteData2(steps, {}, ColumnWidth::Word, bars, 0);
    if (packed) packed->insert(packed->begin(), kFormat2Marker);
    return packed;
}

std::optional<ColumnValues> unpackAutomationTrack(std::span<const uint8_t> data) {
    const bool format2 = !data.empty() && data[0] == kFormat2Marker;
    auto column = format2 ? unpackNoteData2(data, 0) : unpackNoteData(data, 0);
    if (!column) return std::nullopt;
    return column->values;
}

}  // namespace tonvaro
