#include "engine/render/ty_gverb.h"

#include <algorithm>
#include <cmath>

#include "engine/render/SilentBlock.h"

namespace tonvaro {

namespace {

// Length ratios of the four network lines to the largest delay.
constexpr std::array<float, ty_gverb::kOrder> kNetworkRatios = {1.0f, 0.81649f, 0.7071f, 0.63245f};
// Positions of the early-reflection taps, as fractions of the largest delay.
constexpr std::array<float, ty_gverb::kOrder> kTapRatios = {0.41f, 0.3f, 0.155f, 0.0f};
constexpr std::array<float, ty_gverb::kOrder> kDiffuserCoefficients = {0.75f, 0.75f, 0.625f, 0.625f};
constexpr float kSpeedOfSound = 340.0f;  // metres per second: room size in metres to seconds
constexpr int32_t kTapBase = 5;

ty_gverb::FixedDelay makeLine(int32_t length) {
    return {std::vector<float>(std::size_t(std::max(length, 1)), 0.0f), 0};
}

int32_t within(const ty_gverb::FixedDelay& line, int32_t length) {
    return std::clamp(length, 0, int32_t(line.buffer.size()) - 1);
}

// The decay factor that brings a signal down by 60 dB over `samples` samples.
double decayFactor(double samples) { return std::pow(0.001, 1.0 / samples); }

}  // namespace

ty_gverb::ty_gverb(int32_t sampleRate, float maxRoomSize, float roomSize, float revTime, float damping,
                   float spread, float inputBandwidth, float earlyLevel, float tailLevel)
    : rate(sampleRate),
      inputBandwidth(inputBandwidth),
      tailLevel(tailLevel),
      earlyLevel(earlyLevel),
      inputDamper{1.0f - inputBandwidth, 0.0f},
      maxRoomSize(maxRoomSize),
      roomSize(std::min(roomSize, maxRoomSize)),
      revTime(revTime),
      maxDelay(float(sampleRate) * maxRoomSize / kSpeedOfSound),
      largestDelay(float(sampleRate) * this->roomSize / kSpeedOfSound),
      networkDamping(damping),
      tapLine(makeLine(kTapLineLength)),
      alpha(decayFactor(double(int32_t(float(sampleRate) * revTime)))) {
    std::array<int32_t, kOrder> lengths{};
    std::array<int32_t, kOrder> positions{};
    for (int i = 0; i < kOrder; ++i) {
        networkLines[i] = makeLine(int32_t(maxDelay) + 1000);
        networkDampers[i] = Damper{damping, 0.0f};
        lengths[i] = int32_t(std::lround(kNetworkRatios[i] * largestDelay));
        positions[i] = int32_t(kTapBase + largestDelay * kTapRatios[i]);
    }
    setNetworkLengths(lengths);
    setTaps(positions);

    // The diffusers scale with the shortest network line; the spread moves
    // the inner lengths apart between the left and right chains.
    float lengthScale = float(networkLengths[3]) / 1341.0f;
    makeDiffusers(leftDiffusers, lengthScale, int32_t(spread * 0.125541f), int32_t(3.0f * spread * 0.854046f));
    makeDiffusers(rightDiffusers, lengthScale, int32_t(spread * -0.568366f), int32_t(3.0f * spread * -0.126815f));
}

void ty_gverb::makeDiffusers(std::array<Diffuser, kOrder>& diffusers, float lengthScale, int32_t a1, int32_t a2) {
    const std::array<float, kOrder> spans = {210.0f, float(159 + a1), float(562 + a2 - a1), float(410 - a2)};
    for (int i = 0; i < kOrder; ++i) {
        int32_t length = std::max(int32_t(lengthScale * spans[i]), 1);
        diffusers[i] = Diffuser{std::vector<float>(std::size_t(length), 0.0f), kDiffuserCoefficients[i], 0};
    }
}

void ty_gverb::setNetworkLengths(const std::array<int32_t, kOrder>& lengths) {
    for (int i = 0; i < kOrder; ++i) networkLengths[i] = within(networkLines[i], lengths[i]);
    setNetworkGains();
}

void ty_gverb::setTaps(const std::array<int32_t, kOrder>& positions) {
    for (int i = 0; i < kOrder; ++i) taps[i] = within(tapLine, positions[i]);
    setTapGains();
}

void ty_gverb::setNetworkGains() {
    for (int i = 0; i < kOrder; ++i) networkGains[i] = -float(std::pow(alpha, networkLengths[i]));
}

void ty_gverb::setTapGains() {
    for (int i = 0; i < kOrder; ++i) tapGains[i] = float(std::pow(alpha, taps[i]));
}

void ty_gverb::flush() {
    inputDamper.delay = 0.0f;
    for (int i = 0; i < kOrder; ++i) {
        std::fill(networkLines[i].buffer.begin(), networkLines[i].buffer.end(), 0.0f);
        networkDampers[i].delay = 0.0f;
        std::fill(leftDiffusers[i].buffer.begin(), leftDiffusers[i].buffer.end(), 0.0f);
        std::fill(rightDiffusers[i].buffer.begin(), rightDiffusers[i].buffer.end(), 0.0f);
    }
    std::fill(tapLine.buffer.begin(), tapLine.buffer.end(), 0.0f);
    d.fill(0.0f);
    u.fill(0.0f);
    f.fill(0.0f);
}

bool ty_gverb::isSilent() const {
    const auto silent = [](const std::vector<float>& buffer) { return allZero(buffer.data(), buffer.size()); };
    if (inputDamper.delay != 0.0f || !silent(tapLine.buffer)) return false;
    for (int i = 0; i < kOrder; ++i) {
        if (networkDampers[i].delay != 0.0f || !silent(networkLines[i].buffer)) return false;
        if (!silent(leftDiffusers[i].buffer) || !silent(rightDiffusers[i].buffer)) return false;
    }
    return true;
}

void ty_gverb::passSilence(int frames) {
    const auto advance = [frames](int32_t& index, size_t length) {
        index = int32_t((size_t(index) + size_t(frames)) % length);
    };
    advance(tapLine.index, tapLine.buffer.size());
    for (int i = 0; i < kOrder; ++i) {
        advance(networkLines[i].index, networkLines[i].buffer.size());
        advance(leftDiffusers[i].index, leftDiffusers[i].buffer.size());
        if (i > 0) advance(rightDiffusers[i].index, rightDiffusers[i].buffer.size());  // the first is unused
    }
    d.fill(0.0f);
    u.fill(0.0f);
    f.fill(0.0f);
}

void ty_gverb::setRoomSize(float size) {
    roomSize = (size <= 1.0f || std::isnan(size)) ? 1.0f : std::min(size, maxRoomSize);
    largestDelay = float(rate) * roomSize * 0.00294f;
    std::array<int32_t, kOrder> lengths{};
    std::array<int32_t, kOrder> positions{};
    for (int i = 0; i < kOrder; ++i) {
        lengths[i] = int32_t(std::lround(kNetworkRatios[i] * largestDelay));
        positions[i] = kTapBase + int32_t(std::lround(kTapRatios[i] * largestDelay));
    }
    setNetworkLengths(lengths);
    setTaps(positions);
}

void ty_gverb::setRevTime(float seconds) {
    revTime = seconds;
    alpha = decayFactor(double(float(rate) * seconds));
    setNetworkGains();
}

void ty_gverb::setDamping(float value) {
    networkDamping = value;
    for (auto& damper : networkDampers) damper.damping = value;
}

void ty_gverb::setInputBandwidth(float value) {
    inputBandwidth = value;
    inputDamper.damping = 1.0f - value;
}

}  // namespace tonvaro
