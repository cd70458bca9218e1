#pragma once

#include <cstdint>

#include "platform/unit/StreamFormat.h"

namespace tonvaro::unit {

// One output bus of a unit: its current format, which the host may change
// while render resources are not allocated, within the bus's channel limit.
class OutputBus {
public:
    static constexpr double kMinSampleRate = 8000.0;
    static constexpr double kMaxSampleRate = 384000.0;

    explicit OutputBus(const StreamFormat& format) : format_(format) {}

    const StreamFormat& format() const { return format_; }
    // False (and the format kept) for a rate outside kMinSampleRate..kMaxSampleRate or a
    // channel count outside 1..maximumChannelCount().
    bool setFormat(const StreamFormat& format);

    uint32_t maximumChannelCount() const { return maximumChannelCount_; }
    void setMaximumChannelCount(uint32_t count) { maximumChannelCount_ = count; }

private:
    StreamFormat format_;
    uint32_t maximumChannelCount_ = 2;
};

}  // namespace tonvaro::unit
