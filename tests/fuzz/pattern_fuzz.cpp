// Pattern files through load and render: a file that loads plays a quarter
// second of finite audio, and the store keeps what it took.
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzStore.h"
#include "tools/tonvaro-render/OfflineRenderer.h"

using namespace tonvaro;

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
    const std::vector<float> audio = renderer.render(12000);
    fuzz::require(audio.size() == 24000, "every frame rendered");
    fuzz::require(fuzz::allFinite(audio), "finite output");
    return 0;
}
