#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/plist/Reader.h"
#include "platform/plist/Writer.h"
#include "platform/unit/UnitBase.h"
#include "platform/unit/UnitErrors.h"

namespace tonvaro::test {

// A scripted host for plug-in units: it sets the busses' format, allocates
// render resources, pulls busses into its own stereo buffers (or asks for
// the unit's memory), and saves and restores state the way a project does,
// through a property list's stored form. Its buffers are allocated up front,
// so a render call made through it allocates nothing on the host's side.
class TestHost {
public:
    static constexpr uint32_t kBufferFrames = 8192;

    explicit TestHost(unit::UnitBase& unit) : unit_(unit) {
        for (auto& channel : channels_) channel.assign(kBufferFrames, 0.0f);
    }

    // Sets every bus to `sampleRate` stereo and allocates render resources.
    int32_t load(double sampleRate = 48000.0) {
        const unit::OutputBusArray& busses = unit_.outputBusses();
        for (std::size_t b = 0; b < busses.count(); ++b) busses.bus(b)->setFormat({sampleRate, 2});
        const int32_t status = unit_.allocateRenderResources();
        block_ = unit_.renderBlock();
        return status;
    }

    // Pulls `frames` frames of a bus at the host's current sample time.
    // With `unitMemory` the host passes null data pointers; the samples are
    // then read from where the unit pointed the buffers.
    int32_t render(int32_t bus, uint32_t frames, const RenderEvent* events = nullptr, bool unitMemory = false) {
        list_.count = 2;
        for (uint32_t c = 0; c < 2; ++c) {
            list_.buffers[c] = {1, uint32_t(frames * sizeof(float)), unitMemory ? nullptr : channels_[c].data()};
        }
        return block_(nullptr, {sampleTime, 0}, frames, bus, &list_, events);
    }

    // The host's clock moves on after every bus of a cycle was pulled.
    void advance(uint32_t frames) { sampleTime += frames; }

    const float* left() const { return list_.buffers[0].data; }
    const float* right() const { return list_.buffers[1].data; }
    float* hostLeft() { return channels_[0].data(); }
    // The largest absolute sample of both channels over the first frames.
    float peak(uint32_t frames) const {
        float peak = 0;
        for (uint32_t f = 0; f < frames; ++f) {
            peak = std::max({peak, std::abs(left()[f]), std::abs(right()[f])});
        }
        return peak;
    }

    // The unit's state as a project stores it, read back.
    plist::Dictionary saveState() {
        const std::string xml = plist::toXml(plist::Value(unit_.fullState()));
        auto read = plist::parse({reinterpret_cast<const uint8_t*>(xml.data()), xml.size()});
        return read && read->dictionary() ? *read->dictionary() : plist::Dictionary{};
    }
    void restoreState(const plist::Dictionary& state) { unit_.setFullState(state); }

    double sampleTime = 0;

private:
    unit::UnitBase& unit_;
    unit::RenderBlock block_;
    std::array<std::vector<float>, 2> channels_;
    unit::ChannelBufferList list_;
};

}  // namespace tonvaro::test
