// Wavetable files (".tvw" and WAV): a decoded table holds whole waves of an
// accepted length, within the sample limit, all finite.
#include <variant>

#include "engine/store/WavetableFile.h"
#include "tests/fuzz/FuzzCheck.h"

using namespace tonvaro;

namespace {

void checkDecoded(const WavetableDecodeResult& result) {
    if (const auto* refused = std::get_if<WavetableFormatError>(&result)) {
        fuzz::require(!refused->reason.empty(), "a refusal gives a reason");
        return;
    }
    const WavetableSource& table = std::get<WavetableSource>(result);
    fuzz::require(table.waves >= 1 && (table.waveLength == 1024 || table.waveLength == 2048), "accepted wave shape");
    fuzz::require(table.samples.size() == std::size_t(table.waves) * std::size_t(table.waveLength), "whole waves");
    fuzz::require(table.samples.size() <= std::size_t(kMaxWavetableSamples), "within the sample limit");
    fuzz::require(fuzz::allFinite(table.samples), "finite samples");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    checkDecoded(decodeTvwWavetable(fuzz::bytes(data, size)));
    checkDecoded(decodeWavWavetable(fuzz::bytes(data, size)));
    (void)looksLikeWavWavetable(fuzz::bytes(data, size));
    return 0;
}
