// Renders the demo loops from the factory patterns the table names, as
// 16-bit stereo WAV files of at most 16 seconds, into the resource folder.
//
//   tonvaro_demoloops TABLE OUTPUT-FOLDER

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "engine/core/QBDSP.h"
#include "engine/store/TAVPresetManager.h"
#include "platform/audiofile/AudioFileWriter.h"
#include "platform/files/ScratchDataRoot.h"
#include "tools/demoloops/DemoLoopTable.h"
#include "tools/tonvaro-render/OfflineRenderer.h"

namespace {

using namespace tonvaro;

constexpr double kSampleRate = 44100;
constexpr double kLongestLoopSeconds = 16;

// The store code of the factory pattern with this name, searched bank by bank.
std::optional<int32_t> factoryPatternNamed(const std::string& name) {
    for (int32_t bank = 1; bank <= 4; ++bank) {
        const int32_t count = QBPatterns ? QBPatterns->patternCount(bank) : 0;
        for (int32_t n = 0; n < count; ++n) {
            const int32_t code = bank * 4096 + n;
            if (QBDSP::getPresetName(code) == name) return code;
        }
    }
    return std::nullopt;
}

bool renderLoop(const demoloops::DemoLoop& loop, const std::filesystem::path& folder) {
    OfflineRenderer renderer({kSampleRate, 512, 0});
    const std::optional<int32_t> code = factoryPatternNamed(loop.patternName);
    std::string error;
    if (!code || !renderer.loadStoredPattern(*code, &error)) {
        std::fprintf(stderr, "%s: no factory pattern \"%s\" %s\n", loop.fileName.c_str(), loop.patternName.c_str(),
                     error.c_str());
        return false;
    }
    const uint64_t frames =
        std::min(renderer.framesForBars(loop.bars), renderer.framesForSeconds(kLongestLoopSeconds));
    const std::vector<float> audio = renderer.render(frames);
    const std::filesystem::path file = folder / (loop.fileName + ".wav");
    if (!audiofile::writeWav(file, audio, 2, int(kSampleRate), audiofile::SampleEncoding::Pcm16, &error)) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tonvaro_demoloops TABLE OUTPUT-FOLDER\n");
        return 2;
    }
    std::string error;
    const auto loops = demoloops::readDemoLoopTable(argv[1], &error);
    if (!loops) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // The engine keeps its options and pools in a data root; a scratch one
    // keeps the build from touching the user's data.
    files::ScratchDataRoot scratch;
    for (const auto& loop : *loops) {
        if (!renderLoop(loop, argv[2])) return 1;
    }
    return 0;
}
