#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/core/QBDSP.h"
#include "engine/core/SoundBank.h"
#include "engine/store/SoundBankReader.h"
#include "engine/store/SoundCatalogue.h"
#include "platform/files/Resources.h"

namespace tonvaro {

const SoundBank* QBDSP::soundBank = nullptr;
plist::Value QBDSP::pcmSampleList;

namespace {

std::unique_ptr<SoundBank> loadedBank;

std::vector<uint8_t> readResource(const std::string& resourceName) {
    const std::filesystem::path name(resourceName);
    const auto path = files::resourcePath(name.stem().string(), name.extension().string().substr(name.has_extension() ? 1 : 0));
    if (!path) return {};
    std::ifstream in(*path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

void QBDSP::loadSoundBank(const std::string& resourceName) {
    freeSoundBank();
    pcmSampleList = plist::Value(plist::Dictionary{});
    std::string error;
    loadedBank = SoundBankReader::read(readResource(resourceName), error);
    if (!loadedBank) return;
    soundBank = loadedBank.get();
    sfbank = true;
    pcmSampleList = SoundCatalogue::build(*loadedBank, files::resourceFolder() / "Waves");
}

void QBDSP::freeSoundBank() {
    if (!sfbank) return;
    sfbank = false;
    soundBank = nullptr;
    loadedBank.reset();
}

const one_sf_sample* QBDSP::getPCMSampleForPart(int32_t part) const {
    const int32_t type = partRecord(part).partType;
    if (!sfbank || type <= 0xFF || type >= 0x8000) return nullptr;
    return soundBank->sampleZone((type >> 8) - 1, type & 0xFF).sample;
}

}  // namespace tonvaro
