// tonvaro-render: renders a pattern offline into a WAV file and reports how
// fast the engine rendered it.
#include <chrono>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "platform/audiofile/AudioFileWriter.h"
#include "tools/tonvaro-render/OfflineRenderer.h"
#include "tools/tonvaro-render/RenderArguments.h"

using namespace tonvaro;

namespace {

constexpr int kBadArguments = 2;
constexpr int kFailed = 1;

int render(const RenderArguments& arguments) {
    OfflineRenderer renderer({double(arguments.sampleRate), arguments.blockFrames, arguments.bus});
    std::string error;
    const PatternReference pattern = PatternReference::parse(arguments.pattern);
    if (pattern.isEmptyUserSlot()) {
        std::fprintf(stderr, "tonvaro-render: empty user pattern %s\n", arguments.pattern.c_str());
        return kFailed;
    }
    if (!renderer.load(pattern, &error)) {
        // The refusal's own reason, which names the pattern or the file.
        std::fprintf(stderr, "tonvaro-render: %s\n", error.c_str());
        return kFailed;
    }
    const uint64_t frames = arguments.seconds ? renderer.framesForSeconds(*arguments.seconds)
                                              : renderer.framesForBars(*arguments.bars);

    // Blocks stream to the file as they render: memory stays flat however
    // long the render. The file only appears once complete.
    auto writer = audiofile::AudioFileWriter::create(
        arguments.output, {audiofile::AudioContainer::Wav, arguments.encoding, 2, arguments.sampleRate}, &error);
    // The speed report counts the engine's time, not the file's.
    std::chrono::steady_clock::duration renderTime{};
    auto blockStarted = std::chrono::steady_clock::now();
    const bool written = writer && renderer.render(frames, [&](std::span<const float> block) {
        renderTime += std::chrono::steady_clock::now() - blockStarted;
        const bool ok = writer->write(block, &error);
        blockStarted = std::chrono::steady_clock::now();
        return ok;
    }) && writer->commit(&error);
    if (!written) {
        std::fprintf(stderr, "tonvaro-render: cannot write %s: %s\n", arguments.output.c_str(), error.c_str());
        return kFailed;
    }
    const double wallSeconds = std::chrono::duration<double>(renderTime).count();
    const double audioSeconds = double(frames) / arguments.sampleRate;
    std::printf("%s: %llu frames, %.3f s of audio, %.3f s wall, %.1fx real time\n", arguments.output.c_str(),
                static_cast<unsigned long long>(frames), audioSeconds, wallSeconds,
                wallSeconds > 0 ? audioSeconds / wallSeconds : 0.0);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> words(argv + 1, argv + argc);
    std::string error;
    const auto arguments = RenderArguments::parse(words, &error);
    if (!arguments) {
        std::fprintf(stderr, "tonvaro-render: %s\n%s", error.c_str(), RenderArguments::usage());
        return kBadArguments;
    }
    if (arguments->helpRequested) {
        std::fputs(RenderArguments::usage(), stdout);
        return 0;
    }
    return render(*arguments);
}
