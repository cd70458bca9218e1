#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct sf_private_tag;

namespace tonvaro::audiofile {

// What a file's header says about its audio.
struct AudioFileInfo {
    int64_t frames = 0;
    int channels = 0;
    int sampleRate = 0;  // Hz
};

// Reads WAV, AIFF, FLAC and the other formats libsndfile knows, frame by
// frame from the start. A file that cannot be opened, or whose header gives
// no channels, too many of them or no rate, is refused with a reason; a read
// error later on is reported by the read that meets it. Reading never goes
// past the end of the file, whatever its header claims.
class AudioFileReader {
public:
    // More channels than any real recording has; a header asking for more is
    // taken as hostile.
    static constexpr int kMaxChannels = 1024;

    static std::optional<AudioFileReader> open(const std::filesystem::path& path, std::string* error = nullptr);

    AudioFileReader(AudioFileReader&& other) noexcept;
    AudioFileReader& operator=(AudioFileReader&& other) noexcept;
    AudioFileReader(const AudioFileReader&) = delete;
    AudioFileReader& operator=(const AudioFileReader&) = delete;
    ~AudioFileReader();

    const AudioFileInfo& info() const { return info_; }

    // Reads up to out.size() / channels whole frames, interleaved, with
    // integer formats scaled so that full scale is 1.0 and float formats as
    // stored. Returns the number of frames read (0 at the end of the file),
    // or nullopt on a read error.
    std::optional<size_t> readFloat(std::span<float> out, std::string* error = nullptr);

    // Reads up to out.size() frames mixed down to one channel: the mean of
    // the channels times 32768, rounded to the nearest integer (halves away
    // from zero) and clamped to the 16-bit range; NaN reads as 0. A 16-bit
    // mono file comes back exactly as stored. Same results as readFloat().
    std::optional<size_t> readMono16(std::span<int16_t> out, std::string* error = nullptr);

private:
    AudioFileReader(sf_private_tag* file, AudioFileInfo info, std::filesystem::path path);
    bool failed(std::string* error) const;

    sf_private_tag* file_ = nullptr;
    AudioFileInfo info_;
    std::filesystem::path path_;
    std::vector<double> scratch_;  // interleaved frames of one mono read
};

}  // namespace tonvaro::audiofile
