#include "engine/core/QBDSP.h"

#include "engine/core/FrontPanelServices.h"

namespace tonvaro {

float QBDSP::wavetable[64 * 1024] = {};
float QBDSP::wavesin[1024] = {};
one_microtonal QBDSP::microtonals[120] = {};
int32_t QBDSP::microtonalsMax = 0;
float QBDSP::grooves_t[40][64] = {};
float QBDSP::grooves_v[40][64] = {};
int32_t QBDSP::MAXGROOVES = 0;
bool QBDSP::sfbank = false;

std::atomic<bool> midiClockDetected{false};

QBDSP::QBDSP() {
    for (int bank = 0; bank < 2; ++bank) {
        for (int part = 0; part < kParts; ++part) _partParams[bank][part].partNumber = part;
    }
}

QBDSP::~QBDSP() = default;

void QBDSP::drainPanelRequests(FrontPanelServices* panel) {
    PanelRequest request;
    while (panelRequests.tryPop(request)) {
        if (panel) panel->perform(request);
    }
}

}  // namespace tonvaro
