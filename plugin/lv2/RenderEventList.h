#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/rt.h"
#include "platform/unit/RenderEvent.h"

namespace tonvaro::lv2 {

// The render events of one span, in fixed storage: appended in time order
// and linked as the unit's event list. Events beyond the capacity are
// dropped; an event earlier than the one before it is moved up to its time,
// so the list stays ordered whatever the host sent.
class RenderEventList {
public:
    static constexpr std::size_t kCapacity = 1024;

    TONVARO_RT void clear() { count_ = 0; }
    TONVARO_RT bool addParameter(int64_t sampleTime, uint64_t address, float value);
    TONVARO_RT bool addMidi(int64_t sampleTime, const uint8_t* bytes, uint16_t length);

    // The first event, or null when there is none.
    TONVARO_RT const RenderEvent* head() const { return count_ ? &events_[0] : nullptr; }
    std::size_t size() const { return count_; }

private:
    TONVARO_RT RenderEvent* append(int64_t sampleTime);

    std::array<RenderEvent, kCapacity> events_{};
    std::size_t count_ = 0;
};

}  // namespace tonvaro::lv2
