#include "panel/PartMeterReading.h"

#include <algorithm>
#include <cmath>

#include "panel/PartMeter.h"

namespace tonvaro {

double partRmsValue(double rmsSum) { return std::sqrt(std::max(rmsSum, 0.0) * std::ldexp(1.0, -14)) * 1.414; }

PartMeterReading readPartMeter(int metersMode, float peak, double rmsSum) {
    PartMeterReading reading;
    if (metersMode == 0 || metersMode == 2) reading.peakLevel = PartMeter::levelOf(peak);
    if (metersMode == 1 || metersMode == 2) reading.rmsLevel = PartMeter::levelOf(partRmsValue(rmsSum));
    return reading;
}

}  // namespace tonvaro
