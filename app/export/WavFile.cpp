/*
 * Turns float samples into WAV files, written whole or extended in place. Both ways first resolve
 * the format code to a layout and check the sizes, so a request that cannot fit is refused before
 * any byte is written. Extending relies on the fixed header: it reads stored fields by byte
 * offset, compares them with the requested format and patches the two size fields once the samples
 * are in. An append that fails midway tries to put back the old length and header.
 */
#include "app/export/WavFile.h"

#include "app/export/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace tonvaro::wavfile {

namespace {

namespace fs = std::filesystem;

bool fail(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return false;
}

bool failErrno(std::string* error, const std::string& what, const fs::path& path) {
    return fail(error, what + " " + path.string() + ": " + std::strerror(errno));
}

void putLE(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(char((value >> (8 * i)) & 0xFF));
}

uint32_t getLE32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t getLE16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

// x × full scale, limited to ±full scale, truncated toward zero. NaN is
// silence rather than whatever the conversion would make of it.
int32_t toInteger(float x, float fullScale) {
    if (std::isnan(x)) return 0;
    // At 16 bits 0.5 gives 16383.5 and becomes 16383; -1.0 becomes -32767, so -32768 never occurs.
    return int32_t(std::clamp(x * fullScale, -fullScale, fullScale));
}

// read may return fewer bytes than asked, so it is repeated, also after an interrupting signal.
// End of file counts as failure, which turns away files shorter than a header.
bool readAll(int fd, char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::read(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

bool checkedBytes(const Layout& layout, int64_t frames, size_t available, uint64_t alreadyStored, uint64_t& bytes,
                  std::string* error) {
    if (frames < 0) return fail(error, "a negative frame count");
    // Without this cap the product below could overflow 64 bits and slip under the limit. For
    // 32-bit float stereo, 8 bytes a frame, the largest count accepted is 536870907 frames.
    if (uint64_t(frames) > kMaxDataBytes) frames = int64_t(kMaxDataBytes);  // past the limit either way
    bytes = uint64_t(frames) * uint64_t(layout.bytesPerFrame());
    if (bytes > kMaxDataBytes || bytes + alreadyStored > kMaxDataBytes)
        return fail(error, "The audio file would grow past 4 GiB, the largest size a WAV file can describe. "
                           "Render a shorter stretch or a smaller sample format.");
    // available counts single floats: 100 stereo frames need 200.
    if (uint64_t(frames) * uint64_t(layout.channels) > available) return fail(error, "fewer samples than frames");
    return true;
}

}  // namespace

// Code 9, mono with 24-bit samples, gives 1 channel, 24 bits and tag 1. Indexes 3 to 7 are refused
// and leave layout untouched.
bool layoutOf(int format, Layout& layout) {
    const int index = format & 7;
    if (index > 2) return false;
    static constexpr int kBits[] = {16, 24, 32};
    static constexpr int kTags[] = {1, 1, 3};
    layout = {(format & kMono) ? 1 : 2, kBits[index], kTags[index]};
    return true;
}

// append reads the tag at offset 20, the channels at 22, the bits at 34 and the data size at 42,
// so a change of field order or width here must be made there too.
std::string header(const Layout& layout, int sampleRate, uint32_t dataBytes) {
    std::string h;
    h.reserve(kHeaderBytes);
    h += "RIFF";
    // 38 is the header without its first 8 bytes: 1000 stereo 16-bit frames hold 4000 bytes, so
    // this field says 4038 and the file is 4046 bytes long.
    putLE(h, uint64_t(dataBytes) + 38, 4);
    h += "WAVEfmt ";
    putLE(h, 18, 4);
    putLE(h, uint64_t(layout.formatTag), 2);
    putLE(h, uint64_t(layout.channels), 2);
    putLE(h, uint32_t(sampleRate), 4);
    putLE(h, uint64_t(uint32_t(sampleRate)) * uint64_t(layout.bytesPerFrame()), 4);
    putLE(h, uint64_t(layout.bytesPerFrame()), 2);
    putLE(h, uint64_t(layout.bits), 2);
    putLE(h, 0, 2);
    h += "data";
    putLE(h, dataBytes, 4);
    return h;
}

std::string convert(std::span<const float> samples, int64_t frames, const Layout& layout) {
    const size_t count = size_t(std::max<int64_t>(frames, 0)) * size_t(layout.channels);
    std::string out;
    out.reserve(count * size_t(layout.bits / 8));
    for (size_t i = 0; i < count && i < samples.size(); ++i) {
        const float x = samples[i];
        if (layout.bits == 16) {
            putLE(out, uint16_t(int16_t(toInteger(x, 32767.0f))), 2);
        } else if (layout.bits == 24) {
            // The three low bytes of the two's complement value: -1.0 is -8388607 and is stored as
            // 01 00 80.
            putLE(out, uint32_t(toInteger(x, 8388607.0f)), 3);
        } else {
            uint32_t bits;
            std::memcpy(&bits, &x, sizeof bits);
            putLE(out, bits, 4);
        }
    }
    return out;
}

bool write(const fs::path& path, std::span<const float> samples, int64_t frames, int format, int sampleRate,
           std::string* error) {
    Layout layout{};
    if (!layoutOf(format, layout)) return fail(error, "unknown sample format " + std::to_string(format & 7));
    uint64_t bytes = 0;
    if (!checkedBytes(layout, frames, samples.size(), 0, bytes, error)) return false;
    const std::string block = header(layout, sampleRate, uint32_t(bytes)) + convert(samples, frames, layout);

    return writeFileAtomically(path, block, error);
}

bool append(const fs::path& path, std::span<const float> samples, int64_t frames, int format, int sampleRate,
            std::string* error) {
    std::error_code ec;
    // A link at the path counts as present here, and O_NOFOLLOW then refuses to open it, so
    // samples are not appended through a link.
    if (!fs::exists(fs::symlink_status(path, ec))) return write(path, samples, frames, format, sampleRate, error);
    Layout layout{};
    if (!layoutOf(format, layout)) return fail(error, "unknown sample format " + std::to_string(format & 7));

    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return failErrno(error, "cannot open", path);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    unsigned char old[kHeaderBytes];
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !readAll(fd, reinterpret_cast<char*>(old), kHeaderBytes))
        return fail(error, path.string() + " is not a WAV file of this format");
    const uint32_t storedBytes = getLE32(old + 42);
    const bool same = std::memcmp(old, "RIFF", 4) == 0 && getLE16(old + 22) == layout.channels &&
                      getLE16(old + 34) == layout.bits && getLE16(old + 20) == layout.formatTag;
    // Samples go at the end of the file; a file whose size its header does
    // not describe was not written here and is left alone.
    if (!same || uint64_t(st.st_size) != kHeaderBytes + storedBytes)
        return fail(error, path.string() + " is not a WAV file of this format");
    uint64_t bytes = 0;
    if (!checkedBytes(layout, frames, samples.size(), storedBytes, bytes, error)) return false;

    const std::string added = convert(samples, frames, layout);
    const auto newBytes = uint32_t(storedBytes + bytes);
    std::string updated(reinterpret_cast<const char*>(old), kHeaderBytes);
    const std::string fresh = header(layout, sampleRate, newBytes);
    // Only the two size fields are replaced; the other bytes, the sample rate among them, stay as
    // stored.
    updated.replace(4, 4, fresh, 4, 4);
    updated.replace(42, 4, fresh, 42, 4);
    // Samples first, header last: while they are being added, the old header still describes the
    // old audio.
    const bool ok = ::lseek(fd, st.st_size, SEEK_SET) == st.st_size && writeAllBytes(fd, added) &&
                    ::lseek(fd, 0, SEEK_SET) == 0 && writeAllBytes(fd, updated);
    if (!ok) {
        // Back to the file as it was: its old length and header.
        const bool restored = ::ftruncate(fd, st.st_size) == 0 && ::lseek(fd, 0, SEEK_SET) == 0 &&
                              writeAllBytes(fd, std::string_view(reinterpret_cast<const char*>(old), kHeaderBytes));
        (void)restored;
        return failErrno(error, "cannot append to", path);
    }
    return true;
}

}  // namespace tonvaro::wavfile
