#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace tonvaro {

// The WAV files of the offline renders and stems: a 46-byte header (a format
// chunk of 18 bytes with an empty extension) and the samples converted from
// the engine's floats. The format code's bits 0-2 choose the samples (0 16-bit
// integer, 1 24-bit integer, 2 32-bit float), bit 3 makes the file mono.
namespace wavfile {

inline constexpr int kPcm16 = 0;
inline constexpr int kPcm24 = 1;
inline constexpr int kFloat32 = 2;
inline constexpr int kMono = 8;
inline constexpr size_t kHeaderBytes = 46;
// The RIFF size field (data size + 38) is 32 bits wide.
inline constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - 38;

// The channel count and sample width a format code gives; none for a code
// whose sample format is not one of the three.
struct Layout {
    int channels;
    int bits;
    int formatTag;  // 1 integer PCM, 3 IEEE float
    int bytesPerFrame() const { return channels * bits / 8; }
};
bool layoutOf(int format, Layout& layout);

// The 46 header bytes for `dataBytes` bytes of samples.
std::string header(const Layout& layout, int sampleRate, uint32_t dataBytes);

// Converts `frames` frames (2 floats each for stereo, 1 for mono) to the
// file's bytes: integers scaled by full scale - 1, limited and truncated
// toward zero; floats unchanged.
std::string convert(std::span<const float> samples, int64_t frames, const Layout& layout);

// Writes a complete file atomically (a temporary file beside it, flushed and
// renamed): the path holds either its old contents or the whole new file.
// False with the reason for an unknown format, too few samples, a file past
// the 4 GiB a WAV file can describe, or a failed write.
bool write(const std::filesystem::path& path, std::span<const float> samples, int64_t frames, int format,
           int sampleRate, std::string* error = nullptr);

// Adds frames at the end of an existing file of the same format (channels,
// bits and tag), or writes the file when there is none. A foreign or damaged
// file, another format, or a size past 4 GiB leave the file as it was.
bool append(const std::filesystem::path& path, std::span<const float> samples, int64_t frames, int format,
            int sampleRate, std::string* error = nullptr);

}  // namespace wavfile
}  // namespace tonvaro
