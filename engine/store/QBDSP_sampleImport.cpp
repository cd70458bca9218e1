// Importing an audio or wavetable file into a part as its own sample.
#include <algorithm>
#include <cctype>

#include "engine/core/PartParameterNumbers.h"
#include "engine/core/PartTypes.h"
#include "engine/core/QBDSP.h"
#include "engine/store/SampleCache.h"
#include "engine/store/StepBlocks.h"

namespace tonvaro {

namespace {

constexpr std::string_view kBuiltInWavetableMark = "/tVwT/";

bool equalsIgnoringCase(std::string_view text, std::string_view lowerCase) {
    return std::equal(text.begin(), text.end(), lowerCase.begin(), lowerCase.end(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// "wave" names a user wavetable, a path with "/tVwT/" a built-in one.
bool namesWavetable(const std::optional<std::string>& folder) {
    return folder && (equalsIgnoringCase(*folder, "wave") || folder->find(kBuiltInWavetableMark) != std::string::npos);
}

bool fail(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return false;
}

}  // namespace

bool QBDSP::importSample(int32_t p, const std::string& path, const std::optional<std::string>& folder,
                         std::string* error) {
    if (p < 0 || p >= kParts) return fail(error, "no part " + std::to_string(p));
    const bool wavetable = namesWavetable(folder);
    const bool builtIn = folder && folder->find(kBuiltInWavetableMark) != std::string::npos;
    one_cached_sample* sample = wavetable ? sampleCache->importWavetableFromFile(path, builtIn)
                                          : sampleCache->importSampleFromFile(path, false);
    // A failed import leaves the part with the sample it had.
    if (!sample) {
        const std::string& reason = sampleCache->lastError();
        return fail(error, reason.empty() ? "cannot read " + path : reason);
    }

    one_part_param& part = partRecord(p);
    sampleCache->releaseSample(part.sample);
    sampleCache->setSampleFolder(sample, folder.value_or(""));
    part.sample = sample;
    const SliceSet slices = defaultSlices();
    std::copy(slices.begin(), slices.end(), part.slices);
    safeSetParameter(partParamAddress(p, kPartType), float(wavetable ? kWavetablePartType : kSamplePartType));
    safeSetParameter(partParamAddress(p, kPartEditKnobs), 1);
    safeSetParameter(partParamAddress(p, kPartEdit1), 0);
    safeSetParameter(partParamAddress(p, kPartEdit2), 1);
    return true;
}

}  // namespace tonvaro
