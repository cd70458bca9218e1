/*
 * Converts the master peaks and RMS sums to meter levels; a mode outside 0 to 2 leaves both pairs
 * empty.
 */
#include "panel/MasterMeterReading.h"

#include "engine/core/QBDSP.h"
#include "panel/MasterMeter.h"
#include "panel/PartMeterReading.h"

namespace tonvaro {

MasterMeterReading readMasterMeter(const QBDSP& engine, int metersMode) {
    MasterMeterReading reading;
    // The low bit picks one of two peak entries, and the copy takes both channels from the same
    // one.
    const Stereo32 peak = engine.masterPeak[engine.partPeakValid & 1];
    if (metersMode == 0 || metersMode == 2)
        reading.peakLevels = std::array<int, 2>{MasterMeter::levelOf(peak.left), MasterMeter::levelOf(peak.right)};
    if (metersMode == 1 || metersMode == 2)
        reading.rmsLevels = std::array<int, 2>{MasterMeter::levelOf(partRmsValue(engine.masterRmsSum[0])),
                                               MasterMeter::levelOf(partRmsValue(engine.masterRmsSum[1]))};
    return reading;
}

}  // namespace tonvaro
