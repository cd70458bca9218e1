#pragma once

#include <filesystem>

#include "engine/core/PartTypes.h"
#include "platform/plist/Value.h"

namespace tonvaro {

class SoundBank;

// The sound browser's catalogue: every sound source a part can take, as a
// dictionary from a group number (in decimal) to {"N": group name,
// "#": group number, "I": [{"N": item name, "#": part type code}]}:
// the synthesizer types ("0"), the wavetables of `wavesFolder` ("65280"),
// one group per bank-0 preset number of `bank` ("1" to "127"), the
// instruments ("128", only when there are any) and sample loading ("65541").
class SoundCatalogue {
public:
    static constexpr int32_t kWavetableCode = kWavetablePartType;
    static constexpr int32_t kInstrumentsGroup = 128;
    static constexpr int32_t kInstrumentCode = kBankInstrumentType;
    static constexpr int32_t kLoadGroup = 65541;
    static constexpr int32_t kOpenSampleCode = 65552;

    static plist::Value build(const SoundBank& bank, const std::filesystem::path& wavesFolder);
};

}  // namespace tonvaro
