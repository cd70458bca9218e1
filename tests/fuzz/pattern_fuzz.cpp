// Pattern files through load and render: a file that loads plays a few
// blocks of finite audio, and the store keeps what it took. The render is
// short so the fuzzer tries many patterns a second; what a pattern's loading
// sets up is what the first blocks already play.
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzStore.h"
#include "tools/tonvaro-render/OfflineRenderer.h"

using namespace tonvaro;

constexpr uint64_t kFrames = 1024;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static fuzz::FuzzStore store;
    const std::filesystem::path file = store.root.path() / "input.plist";
    fuzz::writeFile(file, data, size);

    OfflineRenderer renderer({48000, 512, 0});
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
