#include "engine/core/SharedContent.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <numbers>
#include <vector>

#include "engine/core/QBDSP.h"
#include "engine/core/loadGroove.h"
#include "engine/store/ChangeNotices.h"
#include "engine/store/PartPresetLists.h"
#include "engine/store/PatternFiles.h"
#include "engine/store/TAVFile.h"
#include "engine/store/TAVPresetManager.h"
#include "platform/files/Resources.h"
#include "platform/plist/Plist.h"

namespace tonvaro {

namespace {

constexpr std::size_t kWavetableBytes = 0x40000;
constexpr int kMaxGrooves = 40;

std::vector<uint8_t> readWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<plist::Value> readResource(std::string_view name, std::string_view type) {
    auto path = files::resourcePath(name, type);
    if (!path) return std::nullopt;
    return plist::readFile(*path);
}

// The pattern store of the process, filled with the factory banks found in
// the bundle; it lives until the process ends.
void loadPatternStore() {
    if (!QBPatterns) QBPatterns = new TAVPresetManager;
    for (int32_t bank = 1; bank <= TAVPresetManager::kFactoryBanks; ++bank) {
        if (auto patterns = PatternFiles::factoryBank(bank)) QBPatterns->importBank(bank, *patterns);
    }
}

void loadGrooves() {
    QBDSP::grooves_n.clear();
    QBDSP::MAXGROOVES = 0;
    auto grooves = readResource("Grooves", "plist");
    if (!grooves || !grooves->isArray()) return;
    int count = 0;
    for (const plist::Value& entry : *grooves->array()) {
        if (count == kMaxGrooves) break;  // the tables hold 40 grooves
        const plist::Value* name = entry.find("N");
        const plist::Value* midi = entry.find("M");
        QBDSP::grooves_n.push_back(name && name->string() ? *name->string() : std::string());
        if (midi && midi->data()) loadGroove(*midi->data(), count);
        ++count;
    }
    QBDSP::MAXGROOVES = count;
}

}  // namespace

void loadBuiltInWavetable() {
    std::vector<uint8_t> bytes;
    if (auto path = files::resourcePath("tavsawopen64x1024", "data")) bytes = readWholeFile(*path);
    if (bytes.size() != kWavetableBytes)
        throw ResourceError("Incorrect wavetable data or settings", "Wavetable size does not match project settings");
    std::memcpy(QBDSP::wavetable, bytes.data(), kWavetableBytes);
}

void computeSineTable() {
    for (int i = 0; i < 1024; ++i) {
        auto angle = float(2.0 * std::numbers::pi * (double(i) / 1024.0));
        QBDSP::wavesin[i] = std::sin(angle);
    }
}

void loadSharedContent() {
    QBDSP::loadSoundBank("Tonvaro.sfx");
    TAVFile::checkFolderAtPath(TAVFile::pathToGroupsFile("", TAVFile::kProductFolder));
    loadPatternStore();
    QBDSP::loadUserPatterns();

    QBDSP::oscPresetList = PartPresetLists::readFactoryPresets().value_or(plist::Value{});
    for (int letter = 256; letter <= 259; ++letter) QBDSP::sortPresetsBank(letter);
    // Lowered before the read: a change written from now on asks again.
    ChangeNotices::forThisProcess().answerPresetNotice();
    QBDSP::userPresetList = PartPresetLists::readUserPresets().value_or(plist::Value{plist::Array{}});
    QBDSP::sortPresetsBank(0);

    loadGrooves();
}

void loadProcessWideContent() {
    static std::once_flag wavetableLoaded, sineComputed, contentLoaded;
    std::call_once(wavetableLoaded, loadBuiltInWavetable);
    std::call_once(sineComputed, computeSineTable);
    std::call_once(contentLoaded, loadSharedContent);
}

void QBDSP::loadMicrotonals() {
    microtonalsMax = 0;
    auto scales = readResource("Microtonals", "plist");
    if (!scales || !scales->isArray()) return;
    for (const plist::Value& entry : *scales->array()) {
        if (microtonalsMax == 120) break;  // the table holds 120 scales
        const plist::Value* name = entry.find("nam");
        const plist::Value* steps = entry.find("stp");
        if (!steps || !steps->array()) continue;
        const plist::Array& values = *steps->array();
        // A scale needs its period and fits at most 32 values.
        if (values.empty() || values.size() > 32) continue;
        one_microtonal scale;
        if (name && name->string()) std::strncpy(scale.name, name->string()->c_str(), sizeof scale.name - 1);
        scale.stepCount = int32_t(values.size());
        scale.period = float(values.back().number().value_or(0));
        scale.steps[0] = 0;
        for (std::size_t k = 1; k < values.size(); ++k) scale.steps[k] = float(values[k - 1].number().value_or(0));
        microtonals[microtonalsMax++] = scale;
    }
}

}  // namespace tonvaro
