#include "platform/audiofile/AudioFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sndfile.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace tonvaro::audiofile {

namespace {

int containerCode(AudioContainer container) {
    switch (container) {
        case AudioContainer::Wav: return SF_FORMAT_WAV;
        case AudioContainer::Aiff: return SF_FORMAT_AIFF;
        case AudioContainer::Flac: return SF_FORMAT_FLAC;
    }
    return 0;
}

int encodingCode(SampleEncoding encoding) {
    switch (encoding) {
        case SampleEncoding::Pcm16: return SF_FORMAT_PCM_16;
        case SampleEncoding::Pcm24: return SF_FORMAT_PCM_24;
        case SampleEncoding::Float32: return SF_FORMAT_FLOAT;
    }
    return 0;
}

std::string systemError(const std::filesystem::path& path, const char* what) {
    return path.string() + ": " + what + ": " + std::strerror(errno);
}

void flushFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;  // best effort: the file itself is already on disk
    fsync(fd);
    close(fd);
}

std::filesystem::path folderOf(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

}  // namespace

std::optional<AudioFileWriter> AudioFileWriter::create(const std::filesystem::path& path,
                                                       const AudioFileFormat& format, std::string* error) {
    SF_INFO info{};
    info.channels = format.channels;
    info.samplerate = format.sampleRate;
    info.format = containerCode(format.container) | encodingCode(format.encoding);
    if (format.channels < 1 || format.sampleRate <= 0 || !sf_format_check(&info)) {
        if (error) *error = path.string() + ": unsupported audio format";
        return std::nullopt;
    }
    if (!path.has_filename()) {
        if (error) *error = path.string() + ": no file name";
        return std::nullopt;
    }
    std::string temporary = (folderOf(path) / ("." + path.filename().string() + ".XXXXXX")).string();
    int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = systemError(path, "cannot create a temporary file");
        return std::nullopt;
    }
    fchmod(fd, 0644);  // like any new file, not the temporary file's private mode
    SNDFILE* file = sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE);
    if (!file) {
        if (error) *error = path.string() + ": " + sf_strerror(nullptr);
        close(fd);
        unlink(temporary.c_str());
        return std::nullopt;
    }
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);  // clip overs instead of wrapping round
    return AudioFileWriter(file, fd, format.channels, temporary, path);
}

AudioFileWriter::AudioFileWriter(sf_private_tag* file, int fd, int channels, std::filesystem::path temporary,
                                 std::filesystem::path destination)
    : file_(file), fd_(fd), channels_(channels), temporary_(std::move(temporary)),
      destination_(std::move(destination)) {}

AudioFileWriter::AudioFileWriter(AudioFileWriter&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)),
      fd_(std::exchange(other.fd_, -1)),
      channels_(other.channels_),
      temporary_(std::move(other.temporary_)),
      destination_(std::move(other.destination_)) {}

AudioFileWriter& AudioFileWriter::operator=(AudioFileWriter&& other) noexcept {
    if (this != &other) {
        discard();
        file_ = std::exchange(other.file_, nullptr);
        fd_ = std::exchange(other.fd_, -1);
        channels_ = other.channels_;
        temporary_ = std::move(other.temporary_);
        destination_ = std::move(other.destination_);
    }
    return *this;
}

AudioFileWriter::~AudioFileWriter() { discard(); }

void AudioFileWriter::discard() {
    if (file_) sf_close(file_);
    if (fd_ >= 0) {
        close(fd_);
        unlink(temporary_.c_str());
    }
    file_ = nullptr;
    fd_ = -1;
}

bool AudioFileWriter::checkFrames(size_t samples, std::string* error) const {
    if (!file_) {
        if (error) *error = destination_.string() + ": the file is already complete";
        return false;
    }
    if (samples % size_t(channels_) != 0) {
        if (error) *error = destination_.string() + ": not a whole number of frames";
        return false;
    }
    return true;
}

bool AudioFileWriter::write(std::span<const float> interleaved, std::string* error) {
    if (!checkFrames(interleaved.size(), error)) return false;
    const int64_t frames = int64_t(interleaved.size()) / channels_;
    return wrote(sf_writef_float(file_, interleaved.data(), frames), frames, error);
}

bool AudioFileWriter::write(std::span<const int32_t> interleaved, std::string* error) {
    if (!checkFrames(interleaved.size(), error)) return false;
    const int64_t frames = int64_t(interleaved.size()) / channels_;
    return wrote(sf_writef_int(file_, interleaved.data(), frames), frames, error);
}

bool AudioFileWriter::wrote(int64_t written, int64_t frames, std::string* error) const {
    if (written == frames) return true;
    if (error) *error = destination_.string() + ": " + sf_strerror(file_);
    return false;
}

bool AudioFileWriter::commit(std::string* error) {
    if (!file_) {
        if (error) *error = destination_.string() + ": the file is already complete";
        return false;
    }
    int closed = sf_close(std::exchange(file_, nullptr));
    if (closed != 0) {
        if (error) *error = destination_.string() + ": " + sf_error_number(closed);
        discard();
        return false;
    }
    if (fsync(fd_) != 0 || close(std::exchange(fd_, -1)) != 0) {
        if (error) *error = systemError(destination_, "cannot flush");
        if (fd_ >= 0) close(std::exchange(fd_, -1));
        unlink(temporary_.c_str());
        return false;
    }
    if (rename(temporary_.c_str(), destination_.c_str()) != 0) {
        if (error) *error = systemError(destination_, "cannot replace");
        unlink(temporary_.c_str());
        return false;
    }
    flushFolder(folderOf(destination_));
    return true;
}

bool writeWav(const std::filesystem::path& path, std::span<const float> interleaved, int channels, int sampleRate,
              SampleEncoding encoding, std::string* error) {
    auto writer = AudioFileWriter::create(path, {AudioContainer::Wav, encoding, channels, sampleRate}, error);
    return writer && writer->write(interleaved, error) && writer->commit(error);
}

}  // namespace tonvaro::audiofile
