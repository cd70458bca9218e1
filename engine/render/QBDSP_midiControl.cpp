#include <algorithm>
#include <cmath>

#include "engine/core/AddressSpace.h"
#include "engine/core/FrontPanelServices.h"
#include "engine/core/PartParameterNumbers.h"
#include "engine/core/PatternParameterAddresses.h"
#include "engine/core/PlayMode.h"
#include "engine/core/QBDSP.h"
#include "engine/core/QBParameters.h"
#include "engine/core/RecordingAutomation.h"
#include "platform/time/HostTime.h"

namespace tonvaro {

// A controller change: learn, map, relative encoders, command codes, mixer
// aliases, knob catch, the parameter itself, and automation recording.

namespace {

constexpr int32_t kAllSoundOff = 120;
constexpr int32_t kResetAllControllers = 121;
constexpr int32_t kAllNotesOff = 123;
constexpr int32_t kLastController = 127;
constexpr QBParam kDataKnobCode = 0x8013;

// Controller kinds.
constexpr int32_t kAbsolute = 0;
constexpr int32_t kAroundCentre = 1;   // 64 is rest, above moves up, below down
constexpr int32_t kAroundEdges = 2;    // 0 and 127 are rest, low values move down, high ones up
constexpr float kCentre = 64.0f / 127.0f;
constexpr float kPastTop = 128.0f / 127.0f;

// Learning detects a relative encoder from the spread of its values: a run of
// messages no more than this far apart, between these counts.
constexpr double kEncoderMessageGap = 0.04;
constexpr float kFewestMessages = 12, kMostMessages = 60;

bool isPartParameter(QBParam address) { return address != 0 && address < kPatternParamBase; }

// The kind the "Relative Midi" setting leaves a relative controller: 0 off,
// 1 as mapped or detected, 2 and 3 forced.
int32_t relativeKindBySetting(int32_t kind, int32_t setting) {
    if (kind == kAbsolute) return kAbsolute;
    switch (setting) {
        case 0: return kAbsolute;
        case 2: return kAroundCentre;
        case 3: return kAroundEdges;
        default: return kind;
    }
}

// The controller value 0-127 behind a value 0..1. Rounded, not truncated:
// 65 / 127 × 127 may come out a hair below 65 in floating point.
int32_t controllerValue(float v) { return int32_t(std::lround(v * 127.0f)); }

// The change a relative controller's value stands for.
float relativeDelta(int32_t kind, float v) {
    const int32_t q = controllerValue(v);
    if (kind == kAroundCentre && q != 64) return v - kCentre;
    if (kind == kAroundEdges && q != 0) return v < kCentre ? -v : kPastTop - v;
    return 0;
}

}  // namespace

void QBDSP::midiControlChange(int32_t cc, float v, int32_t channel) {
    const int32_t part = globals.SMidiMode == 1 ? int32_t(curPart) : channel;
    if (cc == kAllSoundOff) {
        allSoundsOff();
        return;
    }
    if (cc == kResetAllControllers || cc == kAllNotesOff) {
        allNotesOff(part);
        return;
    }
    if (cc < 0 || cc > kLastController) return;
    v = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);

    // Read once: the main thread may arm or disarm learn meanwhile.
    const int32_t armed = midiLearnParameter;
    const bool learning = armed >= 1;
    int32_t kind = midimaptypes[cc];
    QBParam address = 0;
    if (learning) {
        learnController(cc, v, kind);
        if (armed < int32_t(kCommandBit)) learningFromChannel(channel);
        address = QBParam(armed);
        kind = midiLearnCCType;
    } else {
        address = midimap[cc];
    }
    kind = relativeKindBySetting(kind, globals.SRelativeMidi);
    midiLearnCCType = kind;

    if (address >= kCommandBit && getMainlayer())
        postToPanel({PanelRequestKind::SpecialMidiControl, int32_t(address), controllerValue(v), kind});
    if (address == 0) return;

    const one_parameter* row = parameterByNumber(address);
    if (!row) {
        if (address != kDataKnobCode) midiLearnCCType = 0;
        return;
    }
    if (row->kind == kInteger) {
        kind = kAbsolute;
        midiLearnCCType = 0;
        v = std::round(v);  // a switch: the nearest whole value, halves away from zero
    }

    int32_t targetPart = part;
    if (address >= kCommandBit) {
        targetPart = int32_t(address & 0x0F);
        if (address >= kMuteAliases && address < kMuteAliases + kParts) {
            applyMuteAlias(targetPart, v);
            return;
        }
    }

    QBParam target = QBParam(row->number);
    if (isPartParameter(target)) {
        if (targetPart < 0 || targetPart >= kParts) return;
        target = partParamAddress(targetPart, row->number);
    }

    if (kind != kAbsolute) {
        const float current = plainToNormalized(*row, getParameter(target));
        v = std::clamp(current + relativeDelta(kind, v), 0.0f, 1.0f);
    } else if (row->kind == kFloat && globals.SMidiKnobMode == 1 && !learning) {
        const float stored = plainToNormalized(*row, getParameter(target));
        if (!midiKnobTakesOver(cc, channel, target, stored, v)) return;
    }

    setParameter(target, normalizedToPlain(*row, v), 0);
    controllerApplied(cc, channel, *row, v);
    refreshUIParameter.write(int32_t(target));
    recordControllerMove(target, v);
    controllerMovedParameter(address, target);
}

void QBDSP::learnController(int32_t cc, float v, int32_t mappedKind) {
    if (cc != midiLearnCC) resetMidiLearnDetection();
    midiLearnCC = cc;
    if (globals.SRelativeMidi < 1) return;

    // Values that cluster at 64 make the first sum grow, values at 0 and 127
    // the second; values spread over the range leave both near 0.
    const double now = hosttime::absoluteTime();
    midiLearnMinTime = std::min(double(midiLearnMinTime), now - midiLearnLastTime);
    midiLearnLastTime = now;
    const float x = std::fabs(4.0f * v - 2.0f);
    midiLearnSum64 = midiLearnSum64 + (1 - x) * (1 - x) * (1 - x);
    midiLearnSum0 = midiLearnSum0 + (x - 1) * (x - 1) * (x - 1);
    const float n = midiLearnSumN + 1;
    midiLearnSumN = n;
    if (!(n > kFewestMessages && n < kMostMessages)) return;
    if (!(midiLearnMinTime <= kEncoderMessageGap || globals.SRelativeMidi >= 2)) return;

    const float a = midiLearnSum64 / n, b = midiLearnSum0 / n;
    int32_t kind = mappedKind;
    if (a <= 0.2f && b <= 0.2f) kind = kAbsolute;
    if (a >= 0.8f && b <= -0.8f) kind = kAroundCentre;
    if (b >= 0.8f && a <= -0.8f) kind = kAroundEdges;
    midiLearnCCType = kind;
}

void QBDSP::applyMuteAlias(int32_t part, float v) {
    const QBParam address = partParamAddress(part, kPartMute);
    float muted = 0;
    if (globals.SLearnMutes != 0) {
        muted = float(int32_t(v));
    } else {
        // A button: the press (high value) does nothing, the release toggles.
        if (v >= 0.5f) return;
        muted = getParameter(address) != 0 ? 0.0f : 1.0f;
    }
    setParameter(address, muted, 0);
    refreshUIParameter.write(int32_t(address));
}

void QBDSP::recordControllerMove(QBParam address, float v) {
    if (playMode == kRecordingWhilePlaying && recordingAutomation == kNotRecordingAutomation) {
        // The undo snapshot (and in song mode the song's changed mark) is the
        // main thread's work; it runs before the first recorded step, which
        // lands at least one stretch later.
        const bool mfxPad = address == kMfxX || address == kMfxY;
        if (globals.SSongMode != 0) {
            if (isPartParameter(address) || mfxPad) postToPanel({PanelRequestKind::UndoForCurrentSong});
        } else if (isPartParameter(address)) {
            postToPanel({PanelRequestKind::UndoForAutomation, partOfAddress(address)});
        } else if (mfxPad) {
            postToPanel({PanelRequestKind::UndoForAutomation, -1});
        }
        beginRecordingParameter(address, v);
        recordingAutomation = kReplaceRecording;
    }
    registerParameterValue(address, v);
}

}  // namespace tonvaro
