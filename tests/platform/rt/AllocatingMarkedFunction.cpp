// Must fail to compile in the real-time effects check (scripts/test): a
// function marked for the audio thread that may allocate. Its build passing
// would mean the check no longer sees the marker.
#include <vector>

#include "platform/rt.h"

namespace {

std::vector<float> recorded;

TONVARO_RT void recordValue(float value) { recorded.push_back(value); }

}  // namespace

int main() {
    recordValue(1.0f);
    return 0;
}
