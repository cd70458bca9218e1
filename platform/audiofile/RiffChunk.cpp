#include "platform/audiofile/RiffChunk.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>

namespace tonvaro::audiofile {

namespace {

// Where a chunk's data lies in the file.
struct ChunkPlace {
    uint64_t offset = 0;
    uint64_t size = 0;
};

// Reads exactly out.size() bytes at an offset; false when they are not there.
using ReadAt = std::function<bool(uint64_t offset, std::span<uint8_t> out)>;

uint32_t littleEndian32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

std::optional<ChunkPlace> locateChunk(uint64_t length, const ReadAt& readAt, std::string_view id,
                                      std::string& error) {
    if (id.size() != 4) {
        error = "a chunk name has 4 characters";
        return std::nullopt;
    }
    uint8_t header[12];
    if (length < sizeof header || !readAt(0, header) || std::memcmp(header, "RIFF", 4) != 0) {
        error = "not a RIFF file";
        return std::nullopt;
    }
    const uint64_t end = std::min<uint64_t>(uint64_t(littleEndian32(header + 4)) + 8, length);
    for (uint64_t offset = 12; offset + 8 <= end;) {
        uint8_t chunk[8];
        if (!readAt(offset, chunk)) break;
        const uint64_t size = littleEndian32(chunk + 4);
        if (std::memcmp(chunk, id.data(), 4) == 0) {
            if (offset + 8 + size > length) {
                error = "chunk \"" + std::string(id) + "\" is truncated";
                return std::nullopt;
            }
            return ChunkPlace{offset + 8, size};
        }
        offset += 8 + size + (size & 1);
    }
    error = "no chunk \"" + std::string(id) + "\"";
    return std::nullopt;
}

}  // namespace

std::optional<std::span<const uint8_t>> findRiffChunk(std::span<const uint8_t> riff, std::string_view id,
                                                      std::string* error) {
    auto readAt = [&](uint64_t offset, std::span<uint8_t> out) {
        if (offset > riff.size() || out.size() > riff.size() - offset) return false;
        std::memcpy(out.data(), riff.data() + offset, out.size());
        return true;
    };
    std::string reason;
    auto place = locateChunk(riff.size(), readAt, id, reason);
    if (!place) {
        if (error) *error = reason;
        return std::nullopt;
    }
    return riff.subspan(size_t(place->offset), size_t(place->size));
}

std::optional<std::vector<uint8_t>> readRiffChunk(const std::filesystem::path& file, std::string_view id,
                                                  std::string* error) {
    std::error_code sizeError;
    const uint64_t length = std::filesystem::file_size(file, sizeError);
    std::ifstream in(file, std::ios::binary);
    if (sizeError || !in) {
        if (error) *error = file.string() + ": cannot read";
        return std::nullopt;
    }
    auto readAt = [&](uint64_t offset, std::span<uint8_t> out) {
        in.clear();
        in.seekg(std::streamoff(offset));
        in.read(reinterpret_cast<char*>(out.data()), std::streamsize(out.size()));
        return in.gcount() == std::streamsize(out.size());
    };
    std::string reason;
    auto place = locateChunk(length, readAt, id, reason);
    std::vector<uint8_t> data;
    if (place) {
        data.resize(size_t(place->size));
        if (!readAt(place->offset, data)) reason = "chunk \"" + std::string(id) + "\" cannot be read";
    }
    if (!place || !reason.empty()) {
        if (error) *error = file.string() + ": " + reason;
        return std::nullopt;
    }
    return data;
}

}  // namespace tonvaro::audiofile
