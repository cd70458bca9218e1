// Writes the built-in wavetables into the folder given: one ".tvw" file per
// table (32 waves of 1024 samples, payload scrambled) and
// "Wavetable Example.wav" (16 waves of 2048 float samples with a "clm "
// chunk), the example last.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "WaveShapes.h"
#include "engine/store/TvwFormat.h"
#include "platform/plist/AtomicWrite.h"

namespace {

// floatBytes copies floats exactly as they lie in memory, while put16 and put32 shift out the low
// byte first on any host. Only on a little-endian machine do the two agree within one file.
static_assert(std::endian::native == std::endian::little, "wavetable files are little-endian");

constexpr int kTvwWaves = 32;
constexpr int kTvwLength = 1024;
constexpr int kExampleWaves = 16;
constexpr int kExampleLength = 2048;
// The 2048 repeats kExampleLength as text, so the two have to change together.
constexpr std::string_view kClmText = "<!>2048 00000000 wavetable Tonvaro";

void put(std::vector<uint8_t>& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

void put16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

// Low half first, and each half low byte first: 0x12345678 goes out as 78 56 34 12.
void put32(std::vector<uint8_t>& out, uint32_t value) {
    put16(out, uint16_t(value));
    put16(out, uint16_t(value >> 16));
}

std::vector<uint8_t> floatBytes(const std::vector<float>& samples) {
    std::vector<uint8_t> bytes(samples.size() * sizeof(float));
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

// Every table gets its own seeds; both 0 would leave the payload plain.
std::vector<uint8_t> tvwFile(const waves::WaveTable& table, int index) {
    // The casts wrap at 256, yet the seeds are never both 0: seed0 first reaches 0 at index 215,
    // where seed1 is 0xF8.
    const auto seed0 = uint8_t(0x1F + 7 * index);
    const auto seed1 = uint8_t(0x73 + 3 * index);
    std::vector<uint8_t> file;
    put(file, tonvaro::tvw::kMagic);
    put32(file, tonvaro::tvw::kVersion);
    // This counts the samples of all waves, 32 * 1024 = 32768. The number of waves isn't stored
    // and follows from dividing by the length, which has to fit 16 bits.
    put32(file, uint32_t(table.samples.size()));
    put16(file, uint16_t(table.length));
    file.push_back(seed0);
    file.push_back(seed1);
    std::vector<uint8_t> payload = floatBytes(table.samples);
    // Scrambled before it is appended, so the header with both seeds stays plain.
    tonvaro::tvw::scramblePayload(payload, seed0, seed1);
    file.insert(file.end(), payload.begin(), payload.end());
    return file;
}

// RIFF/WAVE, mono 32-bit float, with "fmt ", "clm " and "data" in this order.
std::vector<uint8_t> wavFile(const waves::WaveTable& table) {
    std::vector<uint8_t> clm(kClmText.begin(), kClmText.end());
    clm.push_back(0);  // ends the text
    // RIFF chunks start at even offsets. The 34 characters and the zero make 35 bytes, so one more
    // brings the chunk to 36, and its size field counts that byte too.
    if (clm.size() % 2) clm.push_back(0);
    const std::vector<uint8_t> data = floatBytes(table.samples);

    std::vector<uint8_t> file;
    put(file, "RIFF");
    // Counts everything after this field: "WAVE", then each chunk with its 8-byte header. With 36
    // bytes of text and 16 * 2048 * 4 = 131072 of samples that is 4 + 24 + 44 + 131080 = 131152. A
    // new chunk has to be added here as well.
    put32(file, uint32_t(4 + (8 + 16) + (8 + clm.size()) + (8 + data.size())));
    put(file, "WAVE");
    put(file, "fmt ");
    put32(file, 16);
    put16(file, 3);  // IEEE float
    put16(file, 1);
    put32(file, 44100);
    // Bytes per second: sample rate times the 4 bytes of one mono frame.
    put32(file, 44100 * 4);
    put16(file, 4);
    put16(file, 32);
    put(file, "clm ");
    put32(file, uint32_t(clm.size()));
    file.insert(file.end(), clm.begin(), clm.end());
    put(file, "data");
    put32(file, uint32_t(data.size()));
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

bool write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::string error;
    if (tonvaro::plist::writeBytesAtomic(path, bytes, &error)) return true;
    std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const std::vector<waves::WaveTable> tables = waves::builtInTables(kTvwWaves, kTvwLength);
    // The position in the list picks the seeds, so reordering the tables changes the bytes of
    // their files. The first failed write ends the run with 1 and leaves the files already
    // written.
    for (size_t i = 0; i < tables.size(); ++i) {
        if (!write(folder / (tables[i].name + ".tvw"), tvwFile(tables[i], int(i)))) return 1;
    }
    const waves::WaveTable example = waves::exampleTable(kExampleWaves, kExampleLength);
    return write(folder / (example.name + ".wav"), wavFile(example)) ? 0 : 1;
}
