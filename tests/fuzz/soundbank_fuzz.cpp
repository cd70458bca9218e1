// Sound banks: a bank that is read keeps every sample position inside its
// frames and every zone pointing at a sample that exists (or none).
#include "engine/core/SoundBank.h"
#include "engine/store/SoundBankReader.h"
#include "tests/fuzz/FuzzCheck.h"

using namespace tonvaro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::string error;
    std::unique_ptr<SoundBank> bank = SoundBankReader::read(fuzz::bytes(data, size), error);
    fuzz::require((bank != nullptr) != !error.empty(), "a refusal gives a reason, a success none");
    if (!bank) return 0;
    const int32_t frames = bank->frameCount();
    for (const one_sf_sample& s : bank->samples()) {
        fuzz::require(0 <= s.start && s.start <= s.loopStart && s.loopStart <= s.loopEnd && s.loopEnd <= s.end &&
                          s.end <= frames,
                      "sample positions lie inside the frames");
    }
    const auto sampleCount = int32_t(bank->samples().size());
    for (const one_sf_preset& preset : bank->presets()) {
        for (const one_sf_zone& zone : preset.zones)
            fuzz::require(zone.sampleIndex >= -1 && zone.sampleIndex < sampleCount, "zones name existing samples");
        (void)preset.displayName();
    }
    for (int32_t key = 0; key < 128; key += 7) {
        SoundBank::Match match = bank->instrumentZone(0, key);
        if (match.sample) fuzz::require(match.sample->end <= frames, "a matched sample lies inside the frames");
    }
    return 0;
}
