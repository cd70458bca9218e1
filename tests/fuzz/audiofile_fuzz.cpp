// Audio files through libsndfile: a file that opens reports sane channels and
// rate and reads to its end as floats and as a 16-bit mix, whatever its
// header claims.
#include <unistd.h>

#include <vector>

#include "platform/audiofile/AudioFileReader.h"
#include "platform/files/ScratchDataRoot.h"
#include "tests/fuzz/FuzzCheck.h"

using namespace tonvaro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static files::ScratchDataRoot root;
    const std::filesystem::path file = root.path() / "input.audio";
    fuzz::writeFile(file, data, size);

    for (int pass = 0; pass < 2; ++pass) {
        std::string error;
        std::optional<audiofile::AudioFileReader> reader = audiofile::AudioFileReader::open(file, &error);
        if (!reader) {
            fuzz::require(!error.empty(), "a refusal gives a reason");
            return 0;
        }
        const audiofile::AudioFileInfo info = reader->info();
        fuzz::require(info.channels >= 1 && info.channels <= audiofile::AudioFileReader::kMaxChannels,
                      "channels within the limit");
        fuzz::require(info.sampleRate > 0, "a sample rate");
        // Compressed formats may expand; stop after a generous bound.
        const std::size_t bound = 64 * size + 65536;
        std::size_t total = 0;
        for (;;) {
            std::optional<std::size_t> frames;
            if (pass == 0) {
                std::vector<float> block(std::size_t(info.channels) * 256);
                frames = reader->readFloat(block, &error);
            } else {
                std::vector<int16_t> block(256);
                frames = reader->readMono16(block, &error);
            }
            if (!frames || *frames == 0) break;
            total += *frames;
            if (total > bound) break;
        }
    }
    return 0;
}
