// Pattern files through load and render: a file that loads plays a few
// blocks of finite audio, and the store keeps what it took.
//
// One renderer serves the whole run: building an engine per input cost
// nearly all of the time (a few inputs a second). Before each input every
// sound and effect is silenced and the random source is seeded again, so
// what an input plays depends on the input alone.
// The render is short for the same reason; loading is what the fuzzer
// mostly reaches, and the first blocks already play what it set up.
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzStore.h"
#include "tools/tonvaro-render/OfflineRenderer.h"

using namespace tonvaro;

constexpr uint64_t kFrames = 1024;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static fuzz::FuzzStore store;
    static OfflineRenderer renderer({48000, 512, 0});
    const std::filesystem::path file = store.root.path() / "input.plist";
    fuzz::writeFile(file, data, size);

    renderer.engine().allSoundsOff();
    renderer.engine().random.seed(OfflineRenderer::kRandomSeed);
    // The last render marked the engine as playing; no render thread runs
    // here, so a load carries out its messages at once instead of waiting
    // for a render cycle that never comes.
    renderer.engine().audioPlaying = false;
    std::string error;
    if (!renderer.loadPatternFile(file, &error)) {
        fuzz::require(!error.empty(), "a refusal gives a reason");
        return 0;
    }
    fuzz::require(std::isfinite(renderer.tempo()) && renderer.tempo() > 0, "a playable tempo");
    const std::vector<float> audio = renderer.render(kFrames);
    fuzz::require(audio.size() == 2 * kFrames, "every frame rendered");
    fuzz::require(fuzz::allFinite(audio), "finite output");
    return 0;
}
