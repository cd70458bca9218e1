#include <algorithm>
#include <cmath>

#include "engine/core/AddressSpace.h"
#include "engine/core/FrontPanelServices.h"
#include "engine/core/GlobalParameterAddresses.h"
#include "engine/core/PartParameterNumbers.h"
#include "engine/core/PartSetup.h"
#include "engine/core/PartTypes.h"
#include "engine/core/PatternParameterAddresses.h"
#include "engine/core/QBDSP.h"
#include "engine/core/QBParameters.h"
#include "engine/render/QBARP.h"
#include "engine/render/QBHAAS.h"
#include "engine/render/QBIFX.h"
#include "engine/render/QBMFX.h"
#include "engine/render/QBMOD.h"
#include "engine/render/QBSFX.h"
#include "engine/render/TAVLimiter.h"
#include "platform/time/HostTime.h"

namespace tonvaro {

namespace {

// The row of an address of one of the three tables (mixer aliases and
// command codes are resolved by the caller).
const one_parameter* rowForAddress(QBParam address) {
    if (address >= kCommandBit) return nullptr;
    switch (paramClass(address)) {
        case ParamClass::Part: return partParameterByNumber(partParamNumber(address));
        case ParamClass::Pattern: return patternParameterByNumber(int32_t(address));
        case ParamClass::Global: return globalParameterByNumber(int32_t(address));
        case ParamClass::None: return nullptr;
    }
    return nullptr;
}

// Index-like integer parameters are clamped to their rows' ranges when
// applied: stored patterns and host events are outside input, and these
// values divide or index (pattern length, last step, groove, groups,
// microtonal scale). Rows whose wide range is intended are left alone.
bool clampsToRow(QBParam address) {
    switch (paramClass(address)) {
        case ParamClass::Part:
            switch (partParamNumber(address)) {
                case kPartLastStep:
                case kPartMuteGroup:
                case kPartExclusiveGroup:
                case kPartGroove:
                case kPartMicroScale: return true;
                default: return false;
            }
        case ParamClass::Pattern:
            return address == kPatternLength;
        default:
            return false;
    }
}

struct BeatGrid {
    int64_t stepsPerBeat;
    int32_t beatsPerBar;
    int64_t stepsPerBar;
};
constexpr BeatGrid kBeatGrids[4] = {{4, 4, 16}, {8, 2, 16}, {3, 4, 12}, {6, 2, 12}};

}  // namespace

void QBDSP::setParameter(QBParam address, float value, int bankSelector) {
    // Addresses from outside (host events, stored maps) that fall outside the
    // value arrays are ignored rather than written past them.
    if (address >= kCommandBit) return;
    const one_parameter* row = rowForAddress(address);
    if (row && clampsToRow(address) && std::isfinite(value)) value = std::clamp(value, row->min, row->max);
    switch (paramClass(address)) {
        case ParamClass::Part: {
            one_part_param& part = partRecord(partOfAddress(address), bankSelector);
            part.partParameterValues[partParamNumber(address)] = value;
            if (!row) return;
            writeParameterField(*row, part, value);
            applyPartParameter(address, value, bankSelector);
            break;
        }
        case ParamClass::Pattern:
            if (address - kPatternParamBase >= uint32_t(kPatternParamCount)) return;
            patternParams.patternParameterValues[address - kPatternParamBase] = value;
            if (!row) return;
            writeParameterField(*row, patternParams, value);
            applyPatternParameter(address, value, bankSelector);
            break;
        case ParamClass::Global:
            if (address - kGlobalParamBase >= uint32_t(kGlobalParamSlots)) return;
            GlobalParameterValues[address - kGlobalParamBase] = value;
            if (!row) return;
            if (address == kMasterLimiter && limiter) limiter->resetLimiter();
            writeParameterField(*row, globals, value);
            break;
        case ParamClass::None:
            break;
    }
}

void QBDSP::applyPartParameter(QBParam address, float v, int bankSelector) {
    const int partIndex = partOfAddress(address);
    one_part_param& part = partRecord(partIndex, bankSelector);
    switch (partParamNumber(address)) {
        case kPartType: setupPart(part, partIndex, bankSelector); break;
        case kPartEdit1: case kPartEdit2: setEditParameter(address, v, bankSelector); break;
        case kPartLevel:
            part.partGain = levelLaw(v);
            if (!interpolationEnabled) part.partGainCurrent = part.partGain;
            break;
        case kPartAttack: setEnvelopeStage(part.attackMax, part.attackSpeed, v); break;
        case kPartDecay: setEnvelopeStage(part.decayMax, part.decaySpeed, v); break;
        case kPartRelease: setEnvelopeStage(part.releaseMax, part.releaseSpeed, v); break;
        case kPartReso: case kPartFilterType: precompute_Q(part); break;
        case kPartModType: if (part.modulator) part.modulator->setModulatorType(int(v)); break;
        case kPartModSpeed: if (part.modulator) part.modulator->setSpeed(v); break;
        case kPartModDepth: if (part.modulator) part.modulator->setDepth(v); break;
        case kPartIfxType: if (part.insertFX) part.insertFX->setEffectType(int(v)); break;
        case kPartIfxOn: if (part.insertFX) part.insertFX->setFXON(v != 0); break;
        case kPartIfxEdit: if (part.insertFX) part.insertFX->setEditTarget(v); break;
        case kPartSend: part.sendAmount = 2.0f * v * v; break;
        case kPartHaasDelay: if (part.haasFX) part.haasFX->setDelay(int(v)); break;
        default: break;
    }
}

void QBDSP::setEnvelopeStage(float& max, float& speed, float v) {
    // A zero time gives an infinite speed; the envelope renderer treats such a
    // stage as instant.
    float t = envelopeStageSeconds(v);
    max = t;
    speed = 1.0f / t;
}

void QBDSP::applyPatternParameter(QBParam address, float v, int bankSelector) {
    switch (address) {
        case kPatternGain: patternParams.patternGain = levelLaw(v); break;
        case kMfxType: if (MFX) MFX->setEffectType(int(v)); break;
        case kMfxHold:
            // Releasing hold while the effect is on turns the effect off.
            if (v == 0 && MFX && MFX->isOn()) setParameter(kMfxOn, 0, bankSelector);
            break;
        case kMfxOn: if (MFX) MFX->setON(v != 0 || patternParams.mfxHold != 0); break;
        case kMfxX: if (MFX) MFX->setXY(v, MFX->currentY()); break;
        case kMfxY: if (MFX) MFX->setXY(MFX->currentX(), v); break;
        case kSendFxType: if (sendFX) sendFX->setEffectType(int(v)); break;
        case kSendFxParam: if (sendFX) sendFX->setEdit(v); break;
        case kSendFxLevel: patternParams.sendfxLevel = 2.0f * v * v; break;
        case kPatternBeat: applyBeatGrid(int(v), bankSelector); break;
        case kPatternBpm: applyTempoParameter(v); break;
        case kArpPattern: if (Arpeggiator) Arpeggiator->selectPattern(int(v)); break;
        case kArpMode: if (Arpeggiator) Arpeggiator->setMode(int(v)); break;
        case kArpOctave: if (Arpeggiator) Arpeggiator->setOctaves(int(v)); break;
        case kArpRepeat: if (Arpeggiator) Arpeggiator->setRepeats(int(v)); break;
        default: break;
    }
}

void QBDSP::applyBeatGrid(int ritm, int bankSelector) {
    if (ritm >= 0 && ritm < 4) {
        const BeatGrid& g = kBeatGrids[ritm];
        patternParams.stepsPerBeat = g.stepsPerBeat;
        patternParams.beatsPerBar = g.beatsPerBar;
        patternParams.stepsPerBar = g.stepsPerBar;
        patternParams.beatCoeff = 4.0 / double(g.stepsPerBeat);
    }
    for (int p = 0; p < kParts; ++p) {
        one_part_param& part = partRecord(p, bankSelector);
        if (part.insertFX) part.insertFX->tempoChanged();
        if (part.modulator) part.modulator->tempoChanged();
    }
    if (MFX) MFX->tempoChanged();
    if (sendFX) sendFX->tempoChanged();
}

void QBDSP::applyTempoParameter(float) {
    // The plug-in's tempo only stores the value: the clock makes a tempo
    // current through processTempoChange.
}

void QBDSP::setupPart(one_part_param& part, int partIndex, int bankSelector) {
    setupOscillatorsForType(part);
    const QBParam base = partParamAddress(partIndex, 0);
    setEditParameter(base + kPartEdit1, part.partParameterValues[kPartEdit1], bankSelector);
    setEditParameter(base + kPartEdit2, part.partParameterValues[kPartEdit2], bankSelector);
}

void QBDSP::setEditParameter(QBParam address, float v, int bankSelector) {
    const int n = partParamNumber(address);
    if (n != kPartEdit1 && n != kPartEdit2) return;
    one_part_param& p = partRecord(partOfAddress(address), bankSelector);
    one_osc_setup& o1 = p.oscSetup[0];
    one_osc_setup& o2 = p.oscSetup[1];
    auto balance = [&](float m) {
        o1.gain = std::clamp(1.0f - m, 0.0f, 1.0f);
        o2.gain = std::clamp(1.0f + m, 0.0f, 1.0f);
    };
    auto detune = [&](one_osc_setup& o) {
        o.SSDetune = v;
        computeSuperSawDetune(o);
    };
    const int t = p.partType;
    const bool edit1 = n == kPartEdit1;

    if (t == kWavetablePartType) {
        (edit1 ? p.XFM : p.PW) = v;
    } else if (t >= 0 && t <= 2) {
        if (edit1) {
            p.PW = v;
        } else {
            o1.tune = -v / 2;
            o2.tune = v / 2;
        }
    } else if (t == 3 || (t >= 34 && t <= 48)) {
        if (edit1) p.XFM = v; else o2.pitch = 48 * v - 24;
    } else if (t == 4) {
        if (edit1) {
            detune(o1);
        } else {
            o1.SSMix = v;
            setSuperSawMix(o1, v);
        }
    } else if (t == 5 || t == 6) {
        if (edit1) o2.pitch = 24 * v; else o1.gain = o2.gain = (10 * v + 1) * 0.2f;
    } else if (t >= 7 && t <= 10) {
        if (edit1) o2.pitch = (v - 0.5f) * 24; else balance(2 * v - 1);
    } else if (t == 11 || t == 16) {
        if (edit1) {
            o2.pitch = (v - 0.5f) * (t == 11 ? 24 : 48);
        } else {
            detune(o1);
            detune(o2);
        }
    } else if ((t >= 12 && t <= 15) || (t >= 24 && t <= 33)) {
        if (edit1) o2.pitch = (v - 0.5f) * 48; else balance(2 * v - 1);
    } else if ((t >= 17 && t <= 20) || t == 22 || t == 23) {
        if (edit1) o2.pitch = 48 * v; else balance(1 - 1.75f * v);
    } else if (t == 21) {
        if (edit1) o2.pitch = 48 * v; else p.PW = v;
    } else if (t >= 49 && t <= 68) {
        if (edit1) p.XFM = v; else detune(o2);
    } else if (t >= 69 && t <= 72) {
        if (edit1) {
            int h = 1 + int(23 * std::clamp(v, 0.0f, 1.0f));
            float x = 12.0f * std::log2(float(h));
            o2.pitch = std::floor(x);
            o2.tune = x - std::floor(x);
        } else {
            balance(0.98f * v - 0.98f);
        }
    } else if (t >= 73 && t <= 76) {
        if (edit1) setNoiseFilter(p, v); else balance(1 - 1.95f * v);
    } else if (t >= 77 && t <= 80) {
        if (!edit1) balance(1 - 1.95f * v);
    }
}

float QBDSP::setDefaultParameterValue(QBParam address, int bankSelector) {
    const one_parameter* row = rowForAddress(address);
    if (!row) return 0;
    setParameter(address, row->def, bankSelector);
    // Knob bonds follow the sounding bank only.
    if ((PS ^ bankSelector) == PS) releaseCaughtBonds(address);
    return row->def;
}

float QBDSP::getParameter(QBParam address) const {
    if (address == 0 || address >= kCommandBit) return 0;
    switch (paramClass(address)) {
        case ParamClass::Part:
            return partRecord(partOfAddress(address)).partParameterValues[partParamNumber(address)];
        case ParamClass::Pattern:
            if (address - kPatternParamBase >= uint32_t(kPatternParamCount)) return 0;
            return patternParams.patternParameterValues[address - kPatternParamBase];
        case ParamClass::Global:
            if (address - kGlobalParamBase >= uint32_t(kGlobalParamSlots)) return 0;
            return GlobalParameterValues[address - kGlobalParamBase];
        case ParamClass::None:
            return 0;
    }
    return 0;
}

void QBDSP::handleParameterEvent(const ParameterEventData& event) {
    if (event.address > 0xFFFF) return;
    auto address = QBParam(event.address);
    setParameter(address, event.value, 0);
    refreshUIParameter.write(int32_t(address));
}

void QBDSP::processTempoChange(double tempo, bool forced) {
    // A host may report a non-positive tempo while it has none; every tempo
    // law divides by it, so such a tempo is ignored.
    if (!(tempo > 0) || !std::isfinite(tempo)) return;
    if (tempo == currentTempo) return;
    if (globals.STempoLock != 0 && !forced) return;
    const double now = hosttime::absoluteTime();
    if (forced) {
        tempoLastChanged = 0;
    } else if (midiClockDetected.load(std::memory_order_relaxed)) {
        // MIDI clock jitters between two neighbouring tempos; such a flicker
        // within a second of the last change is not applied.
        const double a = tempoFluctuations[0];
        const double b = tempoFluctuations[1];
        const bool flicker = (tempo == a || tempo == b) && std::abs(a - b) < 1.5 && a != b;
        if (now - tempoLastChanged < 1.0 && flicker) {
            tempoLastChanged = now;
            return;
        }
        tempoFluctuations[tempoFluctIdx] = tempo;
        tempoFluctIdx ^= 1;
        patternParams.patternParameterValues[14] = float(tempo);
    }
    currentTempo = tempo;
    for (int p = 0; p < kParts; ++p) {
        one_part_param& part = partRecord(p);
        if (part.insertFX) part.insertFX->tempoChanged();
        if (part.haasFX) {
            part.haasFX->clearState();
            part.haasFX->setDelay(part.haasFX->delay());
        }
        if (part.modulator) part.modulator->tempoChanged();
    }
    if (MFX) MFX->tempoChanged();
    if (sendFX) sendFX->tempoChanged();
    postToPanel({PanelRequestKind::TempoChanged});
    tempoLastChanged = now;
}

}  // namespace tonvaro
