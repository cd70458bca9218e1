#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

struct sf_private_tag;

namespace tonvaro::audiofile {

enum class AudioContainer { Wav, Aiff, Flac };
enum class SampleEncoding { Pcm16, Pcm24, Float32 };

struct AudioFileFormat {
    AudioContainer container = AudioContainer::Wav;
    SampleEncoding encoding = SampleEncoding::Pcm16;
    int channels = 2;
    int sampleRate = 44100;
};

// Writes an audio file so that the destination only ever holds a complete
// file: frames go to a temporary file beside it, and commit() flushes it to
// disk and renames it over the destination. A writer destroyed without a
// successful commit removes its temporary file and leaves the destination
// as it was. FLAC takes the two integer encodings only.
class AudioFileWriter {
public:
    static std::optional<AudioFileWriter> create(const std::filesystem::path& path, const AudioFileFormat& format,
                                                 std::string* error = nullptr);

    AudioFileWriter(AudioFileWriter&& other) noexcept;
    AudioFileWriter& operator=(AudioFileWriter&& other) noexcept;
    AudioFileWriter(const AudioFileWriter&) = delete;
    AudioFileWriter& operator=(const AudioFileWriter&) = delete;
    ~AudioFileWriter();

    // Appends interleaved frames; the size must be a whole number of frames.
    // Floats have full scale 1.0 and are clipped for integer encodings;
    // integers use the whole 32-bit range (a 16-bit value v is v << 16), so
    // integer frames are stored exactly.
    bool write(std::span<const float> interleaved, std::string* error = nullptr);
    bool write(std::span<const int32_t> interleaved, std::string* error = nullptr);

    // Completes the file and puts it in place of the destination.
    bool commit(std::string* error = nullptr);

private:
    AudioFileWriter(sf_private_tag* file, int fd, int channels, std::filesystem::path temporary,
                    std::filesystem::path destination);
    bool checkFrames(size_t samples, std::string* error) const;
    bool wrote(int64_t written, int64_t frames, std::string* error) const;
    void discard();

    sf_private_tag* file_ = nullptr;
    int fd_ = -1;
    int channels_ = 0;
    std::filesystem::path temporary_;
    std::filesystem::path destination_;
};

// A whole WAV file from interleaved float frames, written as above.
bool writeWav(const std::filesystem::path& path, std::span<const float> interleaved, int channels, int sampleRate,
              SampleEncoding encoding, std::string* error = nullptr);

}  // namespace tonvaro::audiofile
