#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/engine/AppEngine.h"
#include "engine/core/waitForRenderCycle.h"
#include "engine/render/TAVLimiter.h"

namespace tonvaro::test {

// The first factory pattern as the app plays it, rendered at `rate` with an
// exact clock: what the app's audio ports should carry, to the frame. As in
// the app, silence plays first until the glides and the limiter are at rest
// (a second at least), then PLAY's start.
inline std::vector<float> appPatternReference(double rate, size_t frames) {
    constexpr int32_t kFirstFactoryPattern = 4096;
    auto engine = QBDSP::create<AppEngine>();
    engine->init(2, rate);
    // The app's master limiter, on unless a stored setting turns it off.
    constexpr int32_t kLimiter = 2048;
    engine->unsafeSetParameter(kLimiter, 1, 0);
    engine->loadDuduvaPattern(kFirstFactoryPattern);
    engine->switchPattern();
    engine->applyLoadedPatternSettings();
    waitForRenderCycle(*engine);
    exportingAudio = 1;
    const auto least = size_t(rate), most = size_t(10 * rate);
    for (size_t done = 0; done < most; done += 256) {
        engine->renderAppBlock(256, std::nullopt);
        if (done >= least && engine->limiter->restsInSilence()) break;
    }
    engine->safeStartSequencer(0, -0.004);
    std::vector<float> out;
    for (size_t done = 0; done < frames; done += 256) {
        engine->renderAppBlock(256, std::nullopt);
        for (uint32_t i = 0; i < 256; ++i) out.push_back(engine->outputBus[0][i].left);
    }
    exportingAudio = 0;
    return out;
}

// Where in the reference a recording begins: the first offset at which a
// stretch of `length` frames of it matches.
inline std::optional<size_t> alignment(const std::vector<float>& reference, const float* recording, size_t length) {
    for (size_t lag = 0; lag + length <= reference.size(); ++lag) {
        size_t i = 0;
        while (i < length && std::abs(reference[lag + i] - recording[i]) < 1e-3f) ++i;
        if (i == length) return lag;
    }
    return std::nullopt;
}

}  // namespace tonvaro::test
