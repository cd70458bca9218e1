#include "tools/tonvaro-render/OfflineRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GlobalParameterAddresses.h"
#include "engine/core/waitForRenderCycle.h"
#include "engine/render/OverloadGuard.h"
#include "engine/store/TAVPresetManager.h"
#include "platform/plist/Reader.h"
#include "tools/tonvaro-render/PlayingHost.h"

namespace tonvaro {

namespace {

constexpr int32_t kImportSlot = -9;  // the scratch slot a pattern file passes through
constexpr double kDefaultTempo = 120.0;

bool fail(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return false;
}

// Whether the store holds a pattern under the code: every user slot does (an
// unsaved one is the initial pattern); a factory bank only its imported ones.
bool storeHolds(int32_t code) {
    if (!QBPatterns || !TAVPresetManager::isValidCode(code)) return false;
    if (code < TAVPresetManager::kBankStride) return true;
    return code % TAVPresetManager::kBankStride < QBPatterns->patternCount(code / TAVPresetManager::kBankStride);
}

// A block renders one stretch, or two around a pattern switch; the meter
// keeps the peaks of the last two stretches, one in each row.
bool meterShowsOverload(const QBDSP& engine) {
    return overloadguard::acts(engine.masterPeak[0]) || overloadguard::acts(engine.masterPeak[1]);
}

}  // namespace

OfflineRenderer::OfflineRenderer(const Settings& settings)
    : settings_(settings), engine_(QBDSP::create(settings.bus != 0)) {
    settings_.bus = std::clamp(settings_.bus, 0, kOutputBusses - 1);
    engine_->init(2, settings_.sampleRate);
    engine_->random.seed(kRandomSeed);
    // The user's metronome setting must not reach an export.
    engine_->setParameter(kMetronome, 0, 0);
}

bool OfflineRenderer::load(const PatternReference& pattern, std::string* error) {
    if (const auto* code = std::get_if<int32_t>(&pattern.target)) return loadStoredPattern(*code, error);
    return loadPatternFile(std::get<std::filesystem::path>(pattern.target), error);
}

bool OfflineRenderer::loadStoredPattern(int32_t code, std::string* error) {
    if (!storeHolds(code)) return fail(error, PatternReference::codeName(code) + " is not in the pattern store");
    // Nothing renders yet: the switch is made here rather than at a bar line.
    engine_->loadDuduvaPattern(code);
    engine_->switchPattern();
    engine_->applyLoadedPatternSettings();
    waitForRenderCycle(*engine_);
    return true;
}

bool OfflineRenderer::loadPatternFile(const std::filesystem::path& path, std::string* error) {
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored)) return fail(error, "no pattern file " + path.string());
    std::string reason;
    auto value = plist::readFile(path, &reason);
    if (!value) return fail(error, reason);
    const plist::Dictionary* pattern = value->dictionary();
    if (!pattern) return fail(error, path.string() + " holds no pattern dictionary");
    if (!QBPatterns || !QBPatterns->importPreset(kImportSlot, *pattern))
        return fail(error, "the pattern store cannot take " + path.string());
    return loadStoredPattern(kImportSlot, error);
}

double OfflineRenderer::tempo() const {
    const double tempo = engine_->patternParams.tempo;
    return std::isfinite(tempo) && tempo > 0 ? tempo : kDefaultTempo;
}

int OfflineRenderer::beatsPerBar() const { return std::max(1, engine_->patternParams.beatsPerBar); }

uint64_t OfflineRenderer::framesForBars(double bars) const {
    return framesForSeconds(bars * beatsPerBar() * 60.0 / tempo());
}

uint64_t OfflineRenderer::framesForSeconds(double seconds) const {
    return uint64_t(std::llround(seconds * settings_.sampleRate));
}

std::vector<float> OfflineRenderer::render(uint64_t frames) {
    std::vector<float> out;
    out.reserve(frames * 2);
    render(frames, [&](std::span<const float> block) {
        out.insert(out.end(), block.begin(), block.end());
        return true;
    });
    return out;
}

bool OfflineRenderer::render(uint64_t frames, const BlockSink& sink) {
    PlayingHost host(settings_.sampleRate, tempo(), beatsPerBar());
    host.attach(*engine_);
    const uint32_t block = std::clamp<uint32_t>(settings_.blockFrames, 1, kMaxFramesPerSpan);
    const Stereo32* bus = engine_->outputBus[settings_.bus];

    std::vector<float> interleaved(size_t(block) * 2);
    overloadGuardActed_ = false;
    bool complete = true;
    for (uint64_t done = 0; done < frames;) {
        const auto n = uint32_t(std::min<uint64_t>(block, frames - done));
        engine_->processWithEvents(double(host.sampleTime()), n, nullptr, nullptr);
        overloadGuardActed_ = overloadGuardActed_ || meterShowsOverload(*engine_);
        for (uint32_t i = 0; i < n; ++i) {
            interleaved[2 * i] = bus[i].left;
            interleaved[2 * i + 1] = bus[i].right;
        }
        host.advance(n);
        done += n;
        if (!sink(std::span<const float>(interleaved.data(), size_t(n) * 2))) {
            complete = false;
            break;
        }
    }
    // The host goes with this call: the engine must not keep its blocks.
    engine_->_musicalContext = nullptr;
    engine_->_auTransportState = nullptr;
    return complete;
}

}  // namespace tonvaro
