/*
 * Checks a format's rate and channel count before storing it.
 */
#include "platform/unit/OutputBus.h"

namespace tonvaro::unit {

bool OutputBus::setFormat(const StreamFormat& format) {
    // The negated form also refuses a NaN rate.
    if (!(format.sampleRate >= kMinSampleRate && format.sampleRate <= kMaxSampleRate)) return false;
    if (format.channels == 0 || format.channels > maximumChannelCount_) return false;
    format_ = format;
    return true;
}

}  // namespace tonvaro::unit
