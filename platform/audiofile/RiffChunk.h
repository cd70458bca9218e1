#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tonvaro::audiofile {

// Named chunks of a RIFF file (WAV and its relatives): the file begins with
// "RIFF", a 4-byte little-endian size and a 4-byte form type; chunks follow
// from offset 12, each a 4-character identifier, a 4-byte little-endian size
// and its data, padded to an even length. The walk stays inside both the
// size the header gives and the real length of the data; a chunk whose data
// runs past the end is reported as truncated, never read partly.

// The data of the first chunk named `id` (4 characters) inside `riff`, or
// nullopt with a reason when `riff` is no RIFF data, the chunk is missing or
// it is truncated.
std::optional<std::span<const uint8_t>> findRiffChunk(std::span<const uint8_t> riff, std::string_view id,
                                                      std::string* error = nullptr);

// The same for a file, reading only the chunk headers and the chunk asked for.
std::optional<std::vector<uint8_t>> readRiffChunk(const std::filesystem::path& file, std::string_view id,
                                                  std::string* error = nullptr);

}  // namespace tonvaro::audiofile
